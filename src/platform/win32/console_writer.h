#pragma once

#include <cstdint>
#include <string_view>

#include "dos_screen/console_renderer.h"

namespace platform::win32 {

/// A console screen buffer as far as the program uses one: the real one
/// goes through the console API with processed output and without the
/// console's own wrapping at the end of a row; a test gives a fake.
class ScreenBuffer {
 public:
  /// The columns of a row.
  virtual int width() = 0;
  /// The cursor's column, from 0.
  virtual int cursorColumn() = 0;
  /// The attribute that the text written next takes.
  virtual void setAttribute(std::uint8_t attribute) = 0;
  /// Writes at the cursor: CR, LF (which also returns to column 0), BS and
  /// BEL act; every other character is shown, and in the last column the
  /// cursor stays where it is.
  virtual void write(std::u16string_view text) = 0;
  /// Puts the cursor in the column of the row it is on.
  virtual void setCursorColumn(int column) = 0;
  /// Blanks the visible window in the attribute and puts the cursor at its
  /// top left.
  virtual void clearWindow(std::uint8_t attribute) = 0;

 protected:
  ~ScreenBuffer() = default;
};

/// What a Windows console shows of an IBM PC text attribute: the colours are
/// the same bits; blinking, which a console cannot show, is left out, so
/// that the background keeps its colour.
std::uint8_t consoleAttributeFor(std::uint8_t attribute);

/// Blanks the screen in the attribute and homes the cursor.
void clearConsole(ScreenBuffer& screen, std::uint8_t attribute);

/// Writes code page 437 bytes in the attribute: CR, LF, BS and (from the
/// program) BEL act, every other byte shows its glyph; from a display file
/// a lone LF keeps the column, as on a caller's screen. Writing in the last
/// column moves the cursor to the start of the next row at once, as DOS
/// does, so a line as wide as the screen followed by a line end leaves an
/// empty row.
void writeToConsole(ScreenBuffer& screen, std::string_view bytes, std::uint8_t attribute,
                    dos_screen::ConsoleRenderer::Source source);

}  // namespace platform::win32
