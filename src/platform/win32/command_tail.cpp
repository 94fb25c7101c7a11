#include "platform/win32/command_tail.h"

namespace platform::win32 {

std::wstring_view commandTailOf(std::wstring_view commandLine) {
  std::size_t end = 0;
  if (commandLine.starts_with(L'"')) {
    end = commandLine.find(L'"', 1);
    end = end == std::wstring_view::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(L" \t");
    end = end == std::wstring_view::npos ? commandLine.size() : end;
  }
  return commandLine.substr(end);
}

}  // namespace platform::win32
