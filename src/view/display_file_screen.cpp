#include "view/display_file_screen.h"

#include "view/overloaded.h"

namespace view {

void DisplayFileScreen::show(std::string_view part) {
  splitter_.split(part, pieces_);
  showPieces();
}

void DisplayFileScreen::endFile() {
  splitter_.finish(pieces_);
  showPieces();
}

void DisplayFileScreen::showPieces() {
  for (const dos_screen::DisplayPiece& piece : pieces_) {
    std::visit(Overloaded{
                   [&](const dos_screen::ShownBytes& shown) { write(shown.bytes, attribute_); },
                   [&](const dos_screen::ColourCode& colour) { attribute_ = colour.attribute; },
                   [&](const dos_screen::ClearScreen&) { clearScreen(attribute_); },
               },
               piece);
  }
}

}  // namespace view
