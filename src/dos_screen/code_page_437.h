#pragma once

#include <cstdint>
#include <string_view>

namespace dos_screen {

/// The glyph that IBM PC code page 437 shows for a byte, as UTF-8. Bytes 1 to
/// 31 and 127 have glyphs too (a smiling face, a heart, a house ...); byte 0
/// shows as a blank.
std::string_view glyphOf(std::uint8_t byte);

}  // namespace dos_screen
