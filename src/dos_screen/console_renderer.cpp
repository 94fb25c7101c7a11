#include "dos_screen/console_renderer.h"

#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

namespace dos_screen {

namespace {

// After the last column: the terminal's own wrap waits for the next glyph,
// DOS's does not.
constexpr std::string_view kNextRowStart = "\r\n";
constexpr std::string_view kEraseDisplayAndHome = "\x1b[2J\x1b[H";
// One row down in the same column, scrolling at the bottom, whatever the
// terminal driver does with a newline.
constexpr std::string_view kIndex = "\x1b" "D";

}  // namespace

void ConsoleRenderer::clear(std::uint8_t attribute, bool terminalColours, TextSink out) {
  if (target_ == Target::log) {
    return;
  }
  if (terminalColours) {
    appendDefaultColours(out);
    shownAttribute_.reset();
  } else {
    appendSgrFor(attribute, out);
    shownAttribute_ = attribute;
  }
  out += kEraseDisplayAndHome;
  cursor_.home();
}

void ConsoleRenderer::write(std::string_view bytes, std::uint8_t attribute, TextSink out) {
  if (target_ == Target::terminal && shownAttribute_ != attribute) {
    appendSgrFor(attribute, out);
    shownAttribute_ = attribute;
  }
  for (const char character : bytes) {
    const auto byte = static_cast<std::uint8_t>(character);
    if (target_ == Target::terminal) {
      writeOnTerminal(byte, out);
    } else {
      writeToLog(byte, out);
    }
  }
}

void ConsoleRenderer::leave(TextSink out) {
  if (target_ == Target::log) {
    return;
  }
  for (const char character : cursor_.atRowStart() ? std::string_view() : kLineEnd) {
    writeOnTerminal(static_cast<std::uint8_t>(character), out);
  }
  appendDefaultColours(out);
  shownAttribute_.reset();
}

void ConsoleRenderer::writeOnTerminal(std::uint8_t byte, TextSink out) {
  if (isBell(byte)) {
    out += '\a';
    return;
  }
  switch (cursor_.step(byte)) {
    case DosCursor::Move::rowStart:
      out += '\r';
      return;
    case DosCursor::Move::down:
      // The program's line ends are CR LF, so the terminal driver's own
      // NL-to-CR-NL mapping changes nothing on the screen; a display file
      // may hold a lone LF.
      if (source_ == Source::displayFile) {
        out += kIndex;
      } else {
        out += '\n';
      }
      return;
    case DosCursor::Move::left:
      out += '\b';
      return;
    case DosCursor::Move::stayed:
      return;
    case DosCursor::Move::printed:
      out += glyphOf(byte);
      return;
    case DosCursor::Move::printedThenNewRow:
      out += glyphOf(byte);
      out += kNextRowStart;
      return;
  }
}

void ConsoleRenderer::writeToLog(std::uint8_t byte, TextSink out) {
  if (isBell(byte)) {
    return;
  }
  switch (byte) {
    case kLineFeed:
      out += '\n';
      return;
    case kCarriageReturn:
    case kBackspace:
      return;
    default:
      out += glyphOf(byte);
  }
}

bool ConsoleRenderer::isBell(std::uint8_t byte) const { return byte == kBell && source_ == Source::program; }

}  // namespace dos_screen
