#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "dos_screen/dos_cursor.h"
#include "view/display_file_screen.h"

namespace view {

/// A caller's screen is 80 columns wide.
inline constexpr int kScreenColumns = 80;
/// One character cell: a code page 437 byte in a text attribute.
struct ScreenCell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = kOrdinaryText;
  bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

/// What a caller's screen shows of a display file, as data: 80 columns and
/// as many rows as the file needs, drawn where DOS's cursor puts each byte.
/// "@CLS@" starts the page afresh in the current colours: the rows before it
/// stay above, as a terminal keeps them in its history, and the new page
/// starts on a row of its own. Entirely passive: each row is handed on once the cursor has left
/// it for good, so a file of any length needs memory for one row only.
class CallerScreen final : public DisplayFileScreen {
 public:
  using RowTaker = std::function<void(const ScreenRow&)>;

  explicit CallerScreen(RowTaker takeRow);

  /// Hands on the row the cursor is in, if anything was written to it.
  void finish() override;

  /// The rows handed on so far.
  long long rows() const { return rows_; }

 private:
  void write(std::string_view bytes, std::uint8_t attribute) override;
  void clearScreen(std::uint8_t attribute) override;
  void put(std::uint8_t byte, std::uint8_t attribute);
  void endRow();

  RowTaker takeRow_;
  ScreenRow row_{};
  dos_screen::DosCursor cursor_{kScreenColumns};
  bool rowWritten_ = false;
  std::uint8_t blankAttribute_ = kOrdinaryText;  // what the last clearing left
  long long rows_ = 0;
};

}  // namespace view
