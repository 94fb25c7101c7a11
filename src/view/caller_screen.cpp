#include "view/caller_screen.h"

#include <utility>

#include "view/overloaded.h"

namespace view {

namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kBlank = ' ';

ScreenRow blankRow(std::uint8_t attribute) {
  ScreenRow row;
  row.fill(ScreenCell{kBlank, attribute});
  return row;
}

}  // namespace

CallerScreen::CallerScreen(RowTaker takeRow) : takeRow_(std::move(takeRow)), row_(blankRow(kOrdinaryText)) {}

void CallerScreen::show(std::string_view part) {
  splitter_.split(part, pieces_);
  showPieces();
}

void CallerScreen::endFile() {
  splitter_.finish(pieces_);
  showPieces();
}

void CallerScreen::showPieces() {
  for (const DisplayPiece& piece : pieces_) {
    std::visit(Overloaded{
                   [&](const ShownBytes& shown) { write(shown.bytes); },
                   [&](const ColourCode& colour) { attribute_ = colour.attribute; },
                   [&](const ClearScreen&) { clearScreen(); },
               },
               piece);
  }
}

void CallerScreen::finish() {
  if (rowWritten_) {
    endRow();
  }
}

void CallerScreen::write(std::string_view bytes) {
  for (const char character : bytes) {
    put(static_cast<std::uint8_t>(character));
  }
}

void CallerScreen::put(std::uint8_t byte) {
  switch (byte) {
    case kCarriageReturn:
      column_ = 1;
      return;
    case kLineFeed:
      endRow();
      return;
    case kBackspace:
      if (column_ > 1) {
        --column_;
      }
      return;
    default:
      row_[static_cast<std::size_t>(column_ - 1)] = ScreenCell{byte, attribute_};
      rowWritten_ = true;
      if (++column_ > kScreenColumns) {
        endRow();
        column_ = 1;
      }
  }
}

void CallerScreen::clearScreen() {
  finish();
  blankAttribute_ = attribute_;
  row_ = blankRow(blankAttribute_);
  rowWritten_ = false;
  column_ = 1;
}

void CallerScreen::endRow() {
  takeRow_(row_);
  ++rows_;
  row_ = blankRow(blankAttribute_);
  rowWritten_ = false;
}

}  // namespace view
