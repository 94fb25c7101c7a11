#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

/// What follows the program's name in a Windows command line, as DOS gave a
/// program its command tail. The name is cut as the system's own start-up
/// code cuts it: up to the first blank or tab outside quotes, a quote
/// anywhere in it opening or closing ("C:\BBS\"Quellox 1"\quellox.exe").
/// Nothing else is changed: the DOS rule cuts the rest.
std::wstring_view commandTailOf(std::wstring_view commandLine);

/// The arguments of a command tail as Windows programs take theirs, by the
/// system's own rule (CommandLineToArgvW): blanks and tabs separate outside
/// quotes, quotes group and are dropped, 2n backslashes before a quote are
/// n and the quote groups, 2n+1 are n and a quote; other backslashes are
/// themselves.
std::vector<std::wstring> argumentsOfTail(std::wstring_view tail);

}  // namespace platform::win32
