#include "viewer/display_file_view.h"

#include <cstddef>

namespace view {

namespace {

constexpr bool kTerminalColours = false;  // "@CLS@" clears in the current colours

}  // namespace

void DisplayFileView::clearScreen(std::uint8_t attribute) {
  // As many line ends as the screen has rows push every row up to the
  // cursor's into the history, whichever row the cursor is on.
  out_.append(static_cast<std::size_t>(terminalHeight_), '\n');
  renderer_.clear(attribute, kTerminalColours, out_);
}

}  // namespace view
