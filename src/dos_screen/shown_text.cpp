#include "dos_screen/shown_text.h"

#include "dos_screen/code_page_437.h"
#include "dos_screen/display_codes.h"
#include "dos_screen/utf8.h"

namespace dos_screen {

namespace {

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Character character = firstCharacterOf(text);
    if (!character.codePoint) {
      return false;
    }
    text.remove_prefix(character.length);
  }
  return true;
}

}  // namespace

std::string shownText(std::string_view codePage437) { return glyphsOf(withoutDisplayCodes(codePage437)); }

std::string shownCallerText(std::string_view text) {
  std::string shown = withoutDisplayCodes(text);
  return isUtf8(shown) ? shown : shownText(text);
}

}  // namespace dos_screen
