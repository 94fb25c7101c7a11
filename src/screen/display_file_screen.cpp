#include "screen/display_file_screen.h"

#include <variant>

namespace view {

void DisplayFileScreen::show(std::string_view part) {
  reader_->read(part, pieces_);
  showPieces();
}

void DisplayFileScreen::endFile() {
  reader_->endFile(pieces_);
  showPieces();
}

// @X codes only show, colour and clear: the cursor moves of other dialects
// never come here.
void DisplayFileScreen::showPieces() {
  for (const dialects::Piece& piece : pieces_) {
    if (const auto* shown = std::get_if<dialects::ShownBytes>(&piece)) {
      write(shown->bytes, attribute_);
    } else if (const auto* colour = std::get_if<dialects::Colour>(&piece)) {
      attribute_ = colour->attribute;
    } else if (std::holds_alternative<dialects::ClearScreen>(piece)) {
      clearScreen(attribute_);
    }
  }
}

}  // namespace view
