#pragma once

#include <string>
#include <string_view>

/// Text between the system's UTF-16 and the bytes the programs work in.
namespace platform::win32 {

/// The code page of the program's command line, and so of the names built
/// from it: the console's input code page, in which the operator types and
/// batch files are read (the OEM code page, 437 or 850, unless changed with
/// CHCP), as a DOS program received its command line; without a console,
/// the OEM code page. A conference name thus reaches the bulletin in the
/// code page of the BBS's display files.
unsigned dosCodePage();

/// Bytes of the DOS code page as UTF-16, the form the system's functions take.
std::wstring wideFromDos(std::string_view bytes);

/// UTF-16 text as bytes of the DOS code page; what the page lacks exactly
/// becomes '?', never a look-alike, so that a name holding such a
/// character names no file.
std::string dosFromWide(std::wstring_view text);

/// UTF-8 as UTF-16.
std::wstring wideFromUtf8(std::string_view bytes);

/// UTF-16 as UTF-8.
std::string utf8FromWide(std::wstring_view text);

}  // namespace platform::win32
