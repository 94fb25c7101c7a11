#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "dialects/dialect_writing.h"
#include "dos_screen/text_colours.h"
#include "screen/caller_screen.h"

/// Where a row of the caller's screen stops showing anything: what every
/// export leaves out at a row's end, and how a row is written so that it
/// never fills the last column.
namespace view {

/// A glyph that shows nothing: a blank, byte 0 and the non-breaking blank.
inline constexpr bool isBlankGlyph(std::uint8_t byte) { return byte == ' ' || byte == 0 || byte == 0xFF; }

/// The bits of an attribute that a blank shows: its background, and bit 7
/// where that brightens the background.
inline constexpr std::uint8_t bitsABlankShows(dialects::Bit7 bitSeven) {
  return bitSeven == dialects::Bit7::brightBackground ? dos_screen::kBackgroundBits | dos_screen::kBlinkBit
                                                          : dos_screen::kBackgroundBits;
}

/// A blank on black, which a reader's fresh row shows anyway.
inline bool isPlainBlank(const ScreenCell& cell, dialects::Bit7 bitSeven) {
  return isBlankGlyph(cell.byte) && (cell.attribute & bitsABlankShows(bitSeven)) == 0;
}

/// The cells up to the last one that shows anything on black.
inline std::size_t shownLength(const ScreenRow& row, dialects::Bit7 bitSeven) {
  const auto last = std::find_if(row.rbegin(), row.rend(),
                                 [&](const ScreenCell& cell) { return !isPlainBlank(cell, bitSeven); });
  return static_cast<std::size_t>(row.rend() - last);
}

inline constexpr std::size_t kLastColumn = kScreenColumns - 1;

/// Where the blanks in the last column's colour begin that run to the end
/// of the row; none when the last cell is no blank.
inline std::optional<std::size_t> blanksToTheEndFrom(const ScreenRow& row) {
  const std::uint8_t attribute = row[kLastColumn].attribute;
  std::size_t from = kScreenColumns;
  while (from > 0 && isBlankGlyph(row[from - 1].byte) && row[from - 1].attribute == attribute) {
    --from;
  }
  return from < kScreenColumns ? std::optional(from) : std::nullopt;
}

/// How a row is written, so that it shows alike whatever a reader does
/// with a glyph in the last column: wrap at once, wrap when the next glyph
/// comes, or not at all. A row that filled that column and then ended with
/// a line end would show an empty row after it on the first kind alone.
struct RowWriting {
  std::size_t cells;     // written as they are, from column 1
  bool blankToRowEnd;    // ... then blanks in the last cell's colour, by a clearing to the row's end
  bool lastCellLeftOut;  // ... or the last cell, which shows something, left out
};

/// A row that ends before the last column is written as it is. A full one
/// stops a cell short: blanks in one colour up to its end are a clearing
/// where the export has one (`blanksToRowEnd`), and otherwise the last
/// cell is left out.
inline RowWriting rowWritingOf(const ScreenRow& row, dialects::Bit7 bitSeven, bool blanksToRowEnd) {
  const std::size_t length = shownLength(row, bitSeven);
  if (length < kScreenColumns) {
    return {.cells = length, .blankToRowEnd = false, .lastCellLeftOut = false};
  }
  if (const std::optional<std::size_t> blanksFrom = blanksToRowEnd ? blanksToTheEndFrom(row) : std::nullopt) {
    return {.cells = *blanksFrom, .blankToRowEnd = true, .lastCellLeftOut = false};
  }
  return {.cells = kLastColumn, .blankToRowEnd = false, .lastCellLeftOut = true};
}

}  // namespace view
