#include "view/console_file_view.h"

#include "view/overloaded.h"

namespace view {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

void ConsoleFileView::show(std::string_view part) {
  splitter_.split(part, pieces_);
  showPieces();
}

void ConsoleFileView::endFile() {
  splitter_.finish(pieces_);
  showPieces();
}

void ConsoleFileView::showPieces() {
  for (const DisplayPiece& piece : pieces_) {
    std::visit(Overloaded{
                   [&](const ShownBytes& shown) { console_.write(shown.bytes, attribute_); },
                   [&](const ColourCode& colour) { attribute_ = colour.attribute; },
                   [&](const ClearScreen&) { console_.clear(attribute_); },
               },
               piece);
  }
}

void ConsoleFileView::finish() {
  if (!console_.atStartOfRow()) {
    console_.write(kLineEnd, attribute_);
  }
}

}  // namespace view
