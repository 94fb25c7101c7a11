#include "platform/clock.h"

#include <time.h>

namespace platform {

namespace {

constexpr int kFirstYear = 1900;
constexpr int kSecondsPerMinute = 60;

}  // namespace

LocalTime localTimeNow() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  return {local.tm_year + kFirstYear,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(local.tm_gmtoff / kSecondsPerMinute)};
}

}  // namespace platform
