#include "dos_screen/html_text.h"

#include <cstdint>

#include "dos_screen/code_page_437.h"
#include "dos_screen/utf8.h"

namespace dos_screen {

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1Control = 0x80;
constexpr char32_t kLastC1Control = 0x9F;

std::string_view referenceFor(char32_t codePoint) {
  switch (codePoint) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

}  // namespace

void appendHtmlText(std::string_view text, std::string& out) {
  while (!text.empty()) {
    const Utf8Character character = firstCharacterOf(text);
    const std::string_view bytes = text.substr(0, character.length);
    text.remove_prefix(character.length);
    if (!character.codePoint || (*character.codePoint >= kFirstC1Control && *character.codePoint <= kLastC1Control)) {
      out += kReplacementCharacter;
    } else if (*character.codePoint < kFirstPrintable || *character.codePoint == kDelete) {
      out += glyphOf(static_cast<std::uint8_t>(*character.codePoint));
    } else if (const std::string_view reference = referenceFor(*character.codePoint); !reference.empty()) {
      out += reference;
    } else {
      out += bytes;
    }
  }
}

std::string htmlText(std::string_view text) {
  std::string out;
  appendHtmlText(text, out);
  return out;
}

}  // namespace dos_screen
