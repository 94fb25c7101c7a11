#include "platform/win32/command_tail.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>

namespace platform::win32 {

std::wstring_view commandTailOf(std::wstring_view commandLine) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < commandLine.size(); ++end) {
    const wchar_t unit = commandLine[end];
    if (unit == L'"') {
      quoted = !quoted;
    } else if (!quoted && (unit == L' ' || unit == L'\t')) {
      break;
    }
  }
  return commandLine.substr(end);
}

// CommandLineToArgvW takes a whole command line and cuts its first word by a
// rule of its own, so a name that its rule cuts at the tail's first blank
// stands in front of the tail, and is dropped again.
std::vector<std::wstring> argumentsOfTail(std::wstring_view tail) {
  const std::wstring line = L"x" + std::wstring(tail);
  int count = 0;
  wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
  if (words == nullptr) {
    return {};
  }
  std::vector<std::wstring> arguments(words + std::min(count, 1), words + count);
  ::LocalFree(words);
  return arguments;
}

}  // namespace platform::win32
