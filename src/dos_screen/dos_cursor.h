#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dos_screen/code_page_437.h"

namespace dos_screen {

/// DOS's cursor on a text screen `width` columns wide: where the next byte
/// goes and what each byte does to it. Columns count from 0 to width - 1.
/// The cursor knows no rows: it says when it goes down a row, and the screen
/// that follows it does what that means there (a terminal or a console
/// scrolls at its bottom row, the caller's screen hands the row on).
/// BEL is the screen's own concern: to the cursor it is a glyph.
class DosCursor {
 public:
  /// What a byte did.
  enum class Move {
    printed,            // its glyph went in the cell at the column before, and the cursor one right
    printedThenNewRow,  // its glyph went in the last column, and the cursor to column 0 of the next row
    left,               // BS: one column left, nothing erased
    stayed,             // BS in column 0
    rowStart,           // CR: to column 0
    down,               // LF: one row down in the same column
  };

  explicit DosCursor(int width, int column = 0) : width_(width), column_(column) {}

  /// Moves the cursor for one byte and says how. Inline: it is called for
  /// each byte that is not in a run of glyphs.
  Move step(std::uint8_t byte);
  /// Moves the cursor over the bytes at the start of `bytes` that each would
  /// be Move::printed, and says how many: the glyphs of a row at once, from
  /// the column before the call. The next byte, if any, needs step().
  /// Inline: a line end's second byte is no run, and costs no call.
  std::size_t printRun(std::string_view bytes) {
    if (bytes.empty() || movesTheCursorOtherwise(static_cast<std::uint8_t>(bytes.front()))) {
      return 0;
    }
    return glyphRun(bytes);
  }
  /// The clearing: the cursor goes home.
  void home() { column_ = 0; }
  /// A code that puts the cursor in a column of its own choosing.
  void moveTo(int column) { column_ = column; }

  int column() const { return column_; }
  bool atRowStart() const { return column_ == 0; }

  /// CR, LF and BS: the bytes that do more to the cursor than print.
  static bool movesTheCursorOtherwise(std::uint8_t byte) {
    return byte == kCarriageReturn || byte == kLineFeed || byte == kBackspace;
  }

 private:
  std::size_t glyphRun(std::string_view bytes);

  int width_;
  int column_;
};

inline DosCursor::Move DosCursor::step(std::uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      column_ = 0;
      return Move::rowStart;
    case kLineFeed:
      return Move::down;
    case kBackspace:
      if (column_ == 0) {
        return Move::stayed;
      }
      --column_;
      return Move::left;
    default:
      if (++column_ < width_) {
        return Move::printed;
      }
      column_ = 0;
      return Move::printedThenNewRow;
  }
}

}  // namespace dos_screen
