#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos_screen {

/// The bytes that act on a DOS screen instead of showing their glyphs.
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kCarriageReturn = 13;

/// The end of a DOS text line: a carriage return, then a line feed.
inline constexpr std::string_view kLineEnd = "\r\n";

/// The glyph that IBM PC code page 437 shows for a byte, as UTF-8. Bytes 1 to
/// 31 and 127 have glyphs too (a smiling face, a heart, a house ...); byte 0
/// shows as a blank.
std::string_view glyphOf(std::uint8_t byte);

/// Bytes 32 to 126 show as the ASCII characters they are: each byte is its
/// own glyph.
inline constexpr std::uint8_t kFirstOwnGlyph = 0x20;
inline constexpr std::uint8_t kLastOwnGlyph = 0x7E;
inline constexpr bool isItsOwnGlyph(std::uint8_t byte) { return byte >= kFirstOwnGlyph && byte <= kLastOwnGlyph; }

/// A glyph of glyphOf in a slot of fixed size, so that a row of glyphs is
/// written a whole slot at a time: copy the slot, move on by its length.
struct GlyphSlot {
  static constexpr std::size_t kSize = 4;  // the longest glyph is three bytes
  std::array<char, kSize> bytes;
  std::uint8_t length;
};

/// The slots of all 256 bytes, in the order of the bytes.
const std::array<GlyphSlot, 256>& glyphSlots();

/// The byte whose glyph is the character (one character, as UTF-8), if code
/// page 437 shows it: the inverse of glyphOf. A blank is byte 32, not 0.
std::optional<std::uint8_t> byteOfGlyph(std::string_view character);

/// The glyphs of bytes of code page 437, in UTF-8: each byte its glyphOf,
/// control bytes and all.
std::string glyphsOf(std::string_view codePage437);

/// What stands for a character that code page 437 has no glyph for.
inline constexpr char kNoGlyph = '?';

/// UTF-8 text in code page 437: each character its byteOfGlyph, kNoGlyph
/// for a character without a glyph and for each byte that is not UTF-8;
/// the text after such a byte is kept.
std::string codePage437Of(std::string_view utf8);

}  // namespace dos_screen
