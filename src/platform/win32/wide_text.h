#pragma once

#include <string>
#include <string_view>

/// Text between the system's UTF-16 and the bytes the program works in.
namespace platform::win32 {

/// Bytes in the code page of the narrow command line (the ANSI code page)
/// as UTF-16, the form the system's file functions take.
std::wstring wideFromNarrow(std::string_view bytes);

/// UTF-16 text as bytes of the ANSI code page; what the page lacks becomes
/// its default character.
std::string narrowFromWide(std::wstring_view text);

/// UTF-8 as UTF-16.
std::wstring wideFromUtf8(std::string_view bytes);

}  // namespace platform::win32
