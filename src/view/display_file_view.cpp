#include "view/display_file_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

namespace view {

namespace {

constexpr bool kTerminalColours = false;  // "@CLS@" clears in the current colours

}  // namespace

DisplayFileView::DisplayFileView(int terminalWidth, int terminalHeight, std::string& out)
    : terminalHeight_(terminalHeight),
      out_(out),
      renderer_(dos_screen::ConsoleRenderer::Target::terminal, std::min(terminalWidth, kScreenColumns),
                dos_screen::ConsoleRenderer::Source::displayFile) {}

void DisplayFileView::write(std::string_view bytes, std::uint8_t attribute) { renderer_.write(bytes, attribute, out_); }

void DisplayFileView::clearScreen(std::uint8_t attribute) {
  // As many line ends as the screen has rows push every row up to the
  // cursor's into the history, whichever row the cursor is on.
  out_.append(static_cast<std::size_t>(terminalHeight_), '\n');
  renderer_.clear(attribute, kTerminalColours, out_);
}

void DisplayFileView::finish() {
  if (!renderer_.atStartOfRow()) {
    renderer_.write(dos_screen::kLineEnd, attribute(), out_);
  }
  dos_screen::appendDefaultColours(out_);
}

}  // namespace view
