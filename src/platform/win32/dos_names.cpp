#include "platform/win32/dos_names.h"

#include <cstddef>

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// A directory's name must leave room for an 8.3 file name below MAX_PATH.
constexpr std::size_t kLongestClassicPath = MAX_PATH - 12;
constexpr std::wstring_view kExtendedLengthPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kExtendedLengthUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";

}  // namespace

std::wstring fullPathOf(const std::wstring& name) {
  const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return name;
  }
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) {
    return name;
  }
  full.resize(length);
  return full;
}

std::wstring hostPathFor(std::string_view dosName) { return withoutLengthLimit(wideFromDos(dosName)); }

std::wstring hostPathOfArgument(std::string_view name) { return withoutLengthLimit(wideFromUtf8(name)); }

std::wstring withoutLengthLimit(const std::wstring& name) {
  // The prefix turns off the system's own name handling, so the name must
  // be complete and in backslashes first; GetFullPathNameW does both. A
  // relative name is long when the working directory makes it long.
  const std::wstring full = fullPathOf(name);
  if (full.size() < kLongestClassicPath) {
    return name;
  }
  if (full.starts_with(kExtendedLengthPrefix) || full.starts_with(kDevicePrefix)) {
    return full;
  }
  if (full.starts_with(kUncPrefix)) {
    return std::wstring(kExtendedLengthUncPrefix) + full.substr(kUncPrefix.size());
  }
  return std::wstring(kExtendedLengthPrefix) + full;
}

}  // namespace platform::win32
