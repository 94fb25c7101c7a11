#include "history/nights.h"

#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdio>

namespace history {

namespace {

constexpr std::size_t kDateLength = 10;  // YYYY-MM-DD

std::optional<unsigned> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  unsigned value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

std::chrono::year_month_day dayOf(Night night) {
  return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{night}}};
}

}  // namespace

Night nightOf(const platform::CalendarDate& date) {
  const std::chrono::year_month_day day{std::chrono::year{date.year}, std::chrono::month{date.month},
                                        std::chrono::day{date.day}};
  return static_cast<Night>(std::chrono::sys_days{day}.time_since_epoch().count());
}

std::optional<Night> nightFromText(std::string_view text) {
  if (text.size() != kDateLength || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  const auto year = digitsAt(text, 0, 4);
  const auto month = digitsAt(text, 5, 2);
  const auto day = digitsAt(text, 8, 2);
  if (!year || !month || !day) {
    return std::nullopt;
  }
  const platform::CalendarDate date{static_cast<int>(*year), *month, *day};
  const std::chrono::year_month_day checked{std::chrono::year{date.year}, std::chrono::month{date.month},
                                            std::chrono::day{date.day}};
  if (!checked.ok()) {
    return std::nullopt;
  }
  return nightOf(date);
}

std::string textOf(Night night) {
  const std::chrono::year_month_day day = dayOf(night);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

Night firstOfMonth(Night night) {
  const std::chrono::year_month_day day = dayOf(night);
  return static_cast<Night>(
      std::chrono::sys_days{day.year() / day.month() / std::chrono::day{1}}.time_since_epoch().count());
}

}  // namespace history
