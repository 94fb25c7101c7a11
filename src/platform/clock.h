#pragma once

/// The wall clock, as the system's time zone shows it.
namespace platform {

struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int minutesEastOfUtc = 0;  // the time zone's offset at that moment
};

/// Now, in the local time zone.
LocalTime localTimeNow();

/// A day of the calendar.
struct CalendarDate {
  int year = 0;
  unsigned month = 0;  // 1 to 12
  unsigned day = 0;    // 1 to 31
};

/// The day of a moment.
CalendarDate dateOf(const LocalTime& time);

/// Today's date by the local clock and time zone, as cron reads it.
CalendarDate localToday();

}  // namespace platform
