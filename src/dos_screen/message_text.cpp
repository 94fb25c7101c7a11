#include "dos_screen/message_text.h"

#include <cstdint>

#include "dos_screen/utf8.h"

namespace dos_screen {

namespace {

constexpr char kEscapeMark = '\\';
constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kFirstC1Control = 0x80;
constexpr char32_t kLastC1Control = 0x9F;
constexpr int kOctalDigitBits = 3;
constexpr unsigned kOctalDigitMask = 07;

bool mayCommandATerminal(const Utf8Character& character) {
  if (!character.codePoint) {
    return true;
  }
  const char32_t codePoint = *character.codePoint;
  return codePoint < kFirstPrintable || codePoint == kDelete ||
         (codePoint >= kFirstC1Control && codePoint <= kLastC1Control);
}

bool isOctalDigit(char character) { return character >= '0' && character <= '7'; }

void appendOctalEscapes(std::string_view bytes, std::string& shown) {
  for (const char byte : bytes) {
    const auto value = static_cast<std::uint8_t>(byte);
    shown += kEscapeMark;
    for (int shift = 2 * kOctalDigitBits; shift >= 0; shift -= kOctalDigitBits) {
      shown += static_cast<char>('0' + ((value >> shift) & kOctalDigitMask));
    }
  }
}

}  // namespace

std::string escapedForMessage(std::string_view text) {
  std::string shown;
  bool afterBackslash = false;  // the text's own backslash was written last
  while (!text.empty()) {
    const Utf8Character character = firstCharacterOf(text);
    const std::string_view bytes = text.substr(0, character.length);
    text.remove_prefix(character.length);
    const bool escaped = mayCommandATerminal(character);
    const char firstWritten = escaped ? kEscapeMark : bytes.front();
    if (afterBackslash && (firstWritten == kEscapeMark || isOctalDigit(firstWritten))) {
      shown += kEscapeMark;
    }
    if (escaped) {
      appendOctalEscapes(bytes, shown);
    } else {
      shown += bytes;
    }
    afterBackslash = !escaped && bytes.front() == kEscapeMark;
  }
  return shown;
}

}  // namespace dos_screen
