#include "platform/clock.h"

namespace platform {

CalendarDate dateOf(const LocalTime& time) {
  return {time.year, static_cast<unsigned>(time.month), static_cast<unsigned>(time.day)};
}

CalendarDate localToday() { return dateOf(localTimeNow()); }

}  // namespace platform
