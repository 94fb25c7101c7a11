#include "platform/win32/console_writer.h"

#include <array>
#include <cstddef>

#include "dos_screen/code_page_437.h"
#include "dos_screen/dos_cursor.h"
#include "dos_screen/text_colours.h"
#include "dos_screen/utf8.h"

namespace platform::win32 {

namespace {

// The DOS line end in the console's UTF-16 units: its bytes are ASCII, so each is its own unit.
constexpr std::array<char16_t, 2> kLineEndUnits{dos_screen::kLineEnd[0], dos_screen::kLineEnd[1]};
static_assert(kLineEndUnits.size() == dos_screen::kLineEnd.size());

// Every glyph of the code page is one well-formed character in the Basic
// Multilingual Plane, so its code point is one UTF-16 unit.
char16_t glyphUnitOf(std::uint8_t byte) {
  return static_cast<char16_t>(*dos_screen::firstCharacterOf(dos_screen::glyphOf(byte)).codePoint);
}

/// Text for the screen in a buffer of fixed size, handed over whenever it
/// fills and at the end, so that showing text never needs the heap.
class ScreenText {
 public:
  explicit ScreenText(ScreenBuffer& screen) : screen_(screen) {}
  ~ScreenText() { flush(); }
  ScreenText(const ScreenText&) = delete;
  ScreenText& operator=(const ScreenText&) = delete;

  ScreenText& operator+=(std::u16string_view text) {
    for (const char16_t unit : text) {
      if (count_ == units_.size()) {
        flush();
      }
      units_[count_++] = unit;
    }
    return *this;
  }
  ScreenText& operator+=(char16_t unit) { return *this += std::u16string_view(&unit, 1); }

  void flush() {
    if (count_ > 0) {
      screen_.write({units_.data(), count_});
      count_ = 0;
    }
  }

 private:
  ScreenBuffer& screen_;
  std::array<char16_t, 256> units_{};
  std::size_t count_ = 0;
};

}  // namespace

std::uint8_t consoleAttributeFor(std::uint8_t attribute) { return attribute & static_cast<std::uint8_t>(~dos_screen::kBlinkBit); }

void clearConsole(ScreenBuffer& screen, std::uint8_t attribute) {
  screen.clearWindow(consoleAttributeFor(attribute));
}

void writeToConsole(ScreenBuffer& screen, std::string_view bytes, std::uint8_t attribute,
                    dos_screen::ConsoleRenderer::Source source) {
  using Move = dos_screen::DosCursor::Move;
  using Source = dos_screen::ConsoleRenderer::Source;
  screen.setAttribute(consoleAttributeFor(attribute));
  dos_screen::DosCursor cursor(screen.width(), screen.cursorColumn());
  ScreenText text(screen);
  for (const char character : bytes) {
    const auto byte = static_cast<std::uint8_t>(character);
    if (byte == dos_screen::kBell && source == Source::program) {
      text += u'\a';
      continue;
    }
    switch (cursor.step(byte)) {
      case Move::rowStart:
      case Move::left:
        // The console does the same with CR and BS.
        text += static_cast<char16_t>(byte);
        break;
      case Move::down:
        // The console also returns to column 0 at a line feed, which the
        // program's CR LF line ends never show; a display file's lone LF
        // keeps the column.
        text += u'\n';
        if (source == Source::displayFile && !cursor.atRowStart()) {
          text.flush();
          screen.setCursorColumn(cursor.column());
        }
        break;
      case Move::stayed:
        break;
      case Move::printed:
        text += glyphUnitOf(byte);
        break;
      case Move::printedThenNewRow:
        text += glyphUnitOf(byte);
        text += std::u16string_view(kLineEndUnits.data(), kLineEndUnits.size());
        break;
    }
  }
}

}  // namespace platform::win32
