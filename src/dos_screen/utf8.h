#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace dos_screen {

/// One character at the start of UTF-8 text.
struct Utf8Character {
  std::optional<char32_t> codePoint;  // none: a byte that is not UTF-8
  std::size_t length;                 // in bytes
};

/// The first character of non-empty text read as UTF-8. A byte that starts
/// no well-formed sequence (a continuation byte on its own, a sequence cut
/// short, an overlong form, a surrogate, a code point past U+10FFFF) is a
/// character of one byte without a code point, so that each such byte can
/// be replaced by one character and the text after it is read unharmed.
Utf8Character firstCharacterOf(std::string_view utf8);

/// How much of the text is whole: all of it but a character cut short at
/// its end, whose other bytes come in the next part of the text.
std::size_t lengthOfWholeCharacters(std::string_view utf8);

/// U+FFFD, the character that stands for a byte that is not UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace dos_screen
