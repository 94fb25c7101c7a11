#include "view/caller_screen.h"

#include <utility>

namespace view {

namespace {

constexpr std::uint8_t kBlank = ' ';

void blank(ScreenRow& row, std::uint8_t attribute) { row.fill(ScreenCell{kBlank, attribute}); }

}  // namespace

CallerScreen::CallerScreen(RowTaker takeRow) : takeRow_(std::move(takeRow)) { blank(row_, kOrdinaryText); }

void CallerScreen::finish() {
  if (rowWritten_) {
    endRow();
  }
}

// The glyphs that only move the cursor right go into the row a run at a
// time; each byte that does more goes through put().
void CallerScreen::write(std::string_view bytes, std::uint8_t attribute) {
  while (!bytes.empty()) {
    const auto column = static_cast<std::size_t>(cursor_.column());
    const std::size_t printed = cursor_.printRun(bytes);
    if (printed > 0) {
      for (std::size_t at = 0; at < printed; ++at) {
        row_[column + at] = ScreenCell{static_cast<std::uint8_t>(bytes[at]), attribute};
      }
      rowWritten_ = true;
      bytes.remove_prefix(printed);
    }
    if (!bytes.empty()) {
      put(static_cast<std::uint8_t>(bytes.front()), attribute);
      bytes.remove_prefix(1);
    }
  }
}

void CallerScreen::put(std::uint8_t byte, std::uint8_t attribute) {
  const auto column = static_cast<std::size_t>(cursor_.column());
  switch (cursor_.step(byte)) {
    case dos_screen::DosCursor::Move::printed:
      row_[column] = ScreenCell{byte, attribute};
      rowWritten_ = true;
      return;
    case dos_screen::DosCursor::Move::printedThenNewRow:
      row_[column] = ScreenCell{byte, attribute};
      endRow();
      return;
    case dos_screen::DosCursor::Move::down:
      endRow();
      return;
    case dos_screen::DosCursor::Move::left:
    case dos_screen::DosCursor::Move::stayed:
    case dos_screen::DosCursor::Move::rowStart:
      return;
  }
}

void CallerScreen::clearScreen(std::uint8_t attribute) {
  finish();
  blankAttribute_ = attribute;
  blank(row_, blankAttribute_);
  rowWritten_ = false;
  cursor_.home();
}

void CallerScreen::endRow() {
  takeRow_(row_);
  ++rows_;
  blank(row_, blankAttribute_);
  rowWritten_ = false;
}

}  // namespace view
