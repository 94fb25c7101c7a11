#include "view/display_file_view.h"

#include <algorithm>

#include "dos_screen/text_colours.h"
#include "view/overloaded.h"

namespace view {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr bool kTerminalColours = false;  // "@CLS@" clears in the current colours

}  // namespace

DisplayFileView::DisplayFileView(int terminalWidth, int terminalHeight)
    : terminalHeight_(terminalHeight),
      renderer_(dos_screen::ConsoleRenderer::Target::terminal, std::min(terminalWidth, kScreenColumns),
                dos_screen::ConsoleRenderer::Source::displayFile) {}

void DisplayFileView::show(std::string_view part, std::string& out) {
  splitter_.split(part, pieces_);
  showPieces(out);
}

void DisplayFileView::endFile(std::string& out) {
  splitter_.finish(pieces_);
  showPieces(out);
}

void DisplayFileView::showPieces(std::string& out) {
  for (const DisplayPiece& piece : pieces_) {
    std::visit(Overloaded{
                   [&](const ShownBytes& shown) { renderer_.write(shown.bytes, attribute_, out); },
                   [&](const ColourCode& colour) { attribute_ = colour.attribute; },
                   [&](const ClearScreen&) { clearScreen(out); },
               },
               piece);
  }
}

void DisplayFileView::clearScreen(std::string& out) {
  // As many line ends as the screen has rows push every row up to the
  // cursor's into the history, whichever row the cursor is on.
  out.append(static_cast<std::size_t>(terminalHeight_), '\n');
  renderer_.clear(attribute_, kTerminalColours, out);
}

void DisplayFileView::finish(std::string& out) {
  if (!renderer_.atStartOfRow()) {
    renderer_.write(kLineEnd, attribute_, out);
  }
  dos_screen::appendDefaultColours(out);
}

}  // namespace view
