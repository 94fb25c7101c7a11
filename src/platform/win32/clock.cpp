#include "platform/clock.h"

#include <windows.h>

#include <cstdint>

namespace platform {

namespace {

constexpr std::int64_t kTicksPerMinute = 60LL * 10'000'000LL;  // FILETIME counts 100 ns

std::int64_t ticksOf(const SYSTEMTIME& time) {
  FILETIME file{};
  ::SystemTimeToFileTime(&time, &file);
  return (static_cast<std::int64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

}  // namespace

LocalTime localTimeNow() {
  SYSTEMTIME universal{};
  ::GetSystemTime(&universal);
  SYSTEMTIME local{};
  ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
  // The offset as the two readings of one moment differ, to the minute.
  const std::int64_t difference = ticksOf(local) - ticksOf(universal);
  const auto offset =
      static_cast<int>((difference + (difference >= 0 ? 1 : -1) * kTicksPerMinute / 2) / kTicksPerMinute);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond, offset};
}

}  // namespace platform
