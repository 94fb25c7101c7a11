#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

/// What a display file asks of a caller's screen, a piece at a time, in
/// whichever dialect it was written: bytes to show, a colour, a clearing,
/// a cursor move. Every dialect's reader makes the same pieces, so that one
/// screen draws them all.
namespace dialects {

/// Bytes to show in the current attribute, as DOS's cursor takes them:
/// a carriage return, a line feed and a backspace move the cursor, every
/// other byte is a glyph of code page 437.
struct ShownBytes {
  std::string_view bytes;
  bool operator==(const ShownBytes&) const = default;
};

/// The text attribute from here on (the IBM text-mode byte).
struct Colour {
  std::uint8_t attribute;
  bool operator==(const Colour&) const = default;
};

/// The screen cleared in the current attribute, the cursor home where
/// `homes` says so (otherwise it stays where it was).
struct ClearScreen {
  bool homes = true;
  bool operator==(const ClearScreen&) const = default;
};

/// The cursor to a row and a column of the screen's page, from 0; a
/// coordinate left out stays as it is.
struct CursorTo {
  static constexpr int kSame = -1;
  int row = kSame;
  int column = kSame;
  bool operator==(const CursorTo&) const = default;
};

/// The cursor moved by rows down (negative: up) and columns right, and
/// stopped at the page's edges.
struct CursorBy {
  int rows = 0;
  int columns = 0;
  bool operator==(const CursorBy&) const = default;
};

/// Which part of the cursor's row, or of the page, is blanked.
enum class Erased { toEnd, toStart, whole };

/// Blanks in the current attribute, over part of the cursor's row.
struct EraseInRow {
  Erased part;
  bool operator==(const EraseInRow&) const = default;
};

/// Blanks in the current attribute, over part of the page; the cursor stays.
struct EraseInPage {
  Erased part;
  bool operator==(const EraseInPage&) const = default;
};

/// The cursor's place kept, and later taken back.
struct SaveCursor {
  bool operator==(const SaveCursor&) const = default;
};
struct RestoreCursor {
  bool operator==(const RestoreCursor&) const = default;
};

/// One byte shown `count` times over, as ShownBytes would show it.
struct Repeat {
  std::uint8_t byte;
  int count;
  bool operator==(const Repeat&) const = default;
};

using Piece = std::variant<ShownBytes, Colour, ClearScreen, CursorTo, CursorBy, EraseInRow, EraseInPage, SaveCursor,
                           RestoreCursor, Repeat>;

}  // namespace dialects
