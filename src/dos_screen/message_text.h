#pragma once

#include <string>
#include <string_view>

namespace dos_screen {

/// Text from the caller (a file name, an option, its value) as a message
/// shows it, so that no message can command the terminal it is shown on.
/// Each control character (bytes 0 to 31 and 127, and U+0080 to U+009F)
/// and each byte that is not UTF-8 is written as a backslash and the
/// byte's three octal digits, as C writes them: ESC is \033, U+009B is
/// \302\233, a Latin-1 byte E4 is \344. A backslash of the text stays one,
/// so that a Windows path reads as typed; it is doubled only where the
/// next character would make it read as such an escape, before a
/// backslash or a digit 0 to 7, so that every message reads back as the
/// one text it came from.
std::string escapedForMessage(std::string_view text);

}  // namespace dos_screen
