#include "platform/win32/command_tail.h"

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

}  // namespace platform::win32
