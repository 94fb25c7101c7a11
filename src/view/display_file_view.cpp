#include "view/display_file_view.h"

#include <algorithm>

#include "platform/text_colours.h"
#include "view/display_codes.h"

namespace view {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

constexpr std::string_view kLineEnd = "\r\n";
constexpr bool kTerminalColours = false;  // "@CLS@" clears in the current colours

}  // namespace

DisplayFileView::DisplayFileView(platform::ConsoleRenderer::Target target, int terminalWidth, int terminalHeight)
    : target_(target),
      terminalHeight_(terminalHeight),
      renderer_(target, std::min(terminalWidth, kCallerScreenWidth),
                platform::ConsoleRenderer::Source::displayFile) {}

void DisplayFileView::show(std::string_view file, std::string& out) {
  for (const DisplayPiece& piece : splitDisplayCodes(file)) {
    std::visit(Overloaded{
                   [&](const ShownBytes& shown) { renderer_.write(shown.bytes, attribute_, out); },
                   [&](const ColourCode& colour) { attribute_ = colour.attribute; },
                   [&](const ClearScreen&) { clearScreen(out); },
               },
               piece);
  }
}

void DisplayFileView::clearScreen(std::string& out) {
  if (target_ == platform::ConsoleRenderer::Target::terminal) {
    // As many line ends as the screen has rows push every row up to the
    // cursor's into the history, whichever row the cursor is on.
    out.append(static_cast<std::size_t>(terminalHeight_), '\n');
  }
  renderer_.clear(attribute_, kTerminalColours, out);
}

void DisplayFileView::finish(std::string& out) {
  if (!renderer_.atStartOfRow()) {
    renderer_.write(kLineEnd, attribute_, out);
  }
  if (target_ == platform::ConsoleRenderer::Target::terminal) {
    platform::appendDefaultColours(out);
  }
}

}  // namespace view
