#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "view/display_codes.h"

namespace view {

/// A caller's screen is 80 columns wide.
inline constexpr int kScreenColumns = 80;
/// Light grey on black, the colour a caller's screen starts in.
inline constexpr std::uint8_t kOrdinaryText = 0x07;

/// One character cell: a code page 437 byte in a text attribute.
struct ScreenCell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = kOrdinaryText;
  bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

/// What a caller's screen shows of a display file, as data: 80 columns and
/// as many rows as the file needs, drawn by the rules of a caller's display.
/// A backspace moves left without erasing (not past the first column), CR
/// goes to the first column, LF one row down in the same column, and writing
/// in the 80th column moves on to the next row at once, so a line of exactly
/// 80 followed by a line end leaves an empty row. "@CLS@" starts the page
/// afresh in the current colours: the rows before it stay above, as a
/// terminal keeps them in its history, and the new page starts on a row of
/// its own. Entirely passive: each row is handed on once the cursor has left
/// it for good, so a file of any length needs memory for one row only.
class CallerScreen {
 public:
  using RowTaker = std::function<void(const ScreenRow&)>;

  explicit CallerScreen(RowTaker takeRow);

  /// Shows the next part of a display file; a code cut in two by the end of
  /// the part waits for the next one.
  void show(std::string_view part);
  /// The end of a file: a code still held back is shown as it stands.
  void endFile();
  /// Hands on the row the cursor is in, if anything was written to it.
  void finish();

  /// The rows handed on so far.
  long long rows() const { return rows_; }

 private:
  void showPieces();
  void write(std::string_view bytes);
  void put(std::uint8_t byte);
  void clearScreen();
  void endRow();

  RowTaker takeRow_;
  DisplayCodeSplitter splitter_;
  std::vector<DisplayPiece> pieces_;
  ScreenRow row_{};
  int column_ = 1;
  bool rowWritten_ = false;
  std::uint8_t attribute_ = kOrdinaryText;
  std::uint8_t blankAttribute_ = kOrdinaryText;  // what the last clearing left
  long long rows_ = 0;
};

}  // namespace view
