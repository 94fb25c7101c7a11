#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

/// A night of the board is a day of the calendar, counted in days from
/// 1970-01-01, so that windows of time are plain arithmetic and the store
/// keeps them as small integers.
namespace history {

using Night = std::int32_t;

/// The night of a calendar day.
Night nightOf(const platform::CalendarDate& date);

/// "YYYY-MM-DD" as a night: four digits, a dash, two, a dash, two, and a
/// day that the calendar has; nothing else.
std::optional<Night> nightFromText(std::string_view text);

/// The night as "YYYY-MM-DD".
std::string textOf(Night night);

/// The first night of the month that holds `night`.
Night firstOfMonth(Night night);

}  // namespace history
