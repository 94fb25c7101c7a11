#include "dos_screen/code_page_437.h"

#include <algorithm>
#include <array>
#include <map>

#include "dos_screen/utf8.h"

namespace dos_screen {

namespace {

constexpr std::array<std::string_view, 256> kGlyphs{
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•",
    "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨",
    "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'",
    "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7",
    "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W",
    "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g",
    "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç",
    "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",
    "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖",
    "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟",
    "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ",
    "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈",
    "°", "∙", "·", "√", "ⁿ", "²", "■", " ",};

constexpr std::array<GlyphSlot, 256> kGlyphSlots = [] {
  std::array<GlyphSlot, 256> slots{};
  for (std::size_t byte = 0; byte < kGlyphs.size(); ++byte) {
    const std::string_view glyph = kGlyphs[byte];
    std::copy(glyph.begin(), glyph.end(), slots[byte].bytes.begin());
    slots[byte].length = static_cast<std::uint8_t>(glyph.size());
  }
  return slots;
}();

}  // namespace

std::string_view glyphOf(std::uint8_t byte) { return kGlyphs[byte]; }

const std::array<GlyphSlot, 256>& glyphSlots() { return kGlyphSlots; }

std::optional<std::uint8_t> byteOfGlyph(std::string_view character) {
  static const std::map<std::string_view, std::uint8_t> bytesOfGlyphs = [] {
    std::map<std::string_view, std::uint8_t> glyphs;
    // Byte 32 comes after byte 0, whose glyph is a blank too, and wins.
    for (std::size_t byte = 0; byte < kGlyphs.size(); ++byte) {
      glyphs[kGlyphs[byte]] = static_cast<std::uint8_t>(byte);
    }
    return glyphs;
  }();
  const auto found = bytesOfGlyphs.find(character);
  return found != bytesOfGlyphs.end() ? std::optional(found->second) : std::nullopt;
}

std::string glyphsOf(std::string_view codePage437) {
  std::string text;
  for (const char byte : codePage437) {
    text += glyphOf(static_cast<std::uint8_t>(byte));
  }
  return text;
}

std::string codePage437Of(std::string_view utf8) {
  std::string text;
  while (!utf8.empty()) {
    const Utf8Character character = firstCharacterOf(utf8);
    const auto byte = character.codePoint ? byteOfGlyph(utf8.substr(0, character.length)) : std::nullopt;
    text += byte ? static_cast<char>(*byte) : kNoGlyph;
    utf8.remove_prefix(character.length);
  }
  return text;
}

}  // namespace dos_screen
