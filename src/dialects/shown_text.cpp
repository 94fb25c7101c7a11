#include "dialects/shown_text.h"

#include <memory>
#include <variant>
#include <vector>

#include "dialects/reader.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/utf8.h"

namespace dialects {

namespace {

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(text);
    if (!character.codePoint) {
      return false;
    }
    text.remove_prefix(character.length);
  }
  return true;
}

// The bulletin's dialect, but a byte 26 within a text ends nothing.
ReadingRules textRules() {
  ReadingRules rules = definitionOf(Dialect::pcb);
  rules.textEnd = TextEnd::nowhere;
  return rules;
}

void appendShownBytes(const std::vector<Piece>& pieces, std::string& shown) {
  for (const Piece& piece : pieces) {
    if (const auto* bytes = std::get_if<ShownBytes>(&piece)) {
      shown += bytes->bytes;
    }
  }
}

}  // namespace

std::string withoutDisplayCodes(std::string_view text) {
  const std::unique_ptr<Reader> reader = readerOf(Dialect::pcb, textRules());
  std::vector<Piece> pieces;
  std::string shown;
  reader->read(text, pieces);
  appendShownBytes(pieces, shown);
  reader->endFile(pieces);
  appendShownBytes(pieces, shown);
  return shown;
}

std::string shownText(std::string_view codePage437) { return dos_screen::glyphsOf(withoutDisplayCodes(codePage437)); }

std::string shownCallerText(std::string_view text) {
  std::string shown = withoutDisplayCodes(text);
  return isUtf8(shown) ? shown : shownText(text);
}

}  // namespace dialects
