#pragma once

#include <string_view>

namespace platform::win32 {

/// What follows the program's name in a Windows command line, as DOS gave a
/// program its command tail. The name is cut as the system's own start-up
/// code cuts it: up to the first blank or tab outside quotes, a quote
/// anywhere in it opening or closing ("C:\BBS\"Quellox 1"\quellox.exe").
/// Nothing else is changed: the DOS rule cuts the rest.
std::wstring_view commandTailOf(std::wstring_view commandLine);

}  // namespace platform::win32
