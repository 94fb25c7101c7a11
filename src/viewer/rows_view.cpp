#include "viewer/rows_view.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dos_screen/code_page_437.h"

namespace view {

namespace {

constexpr ScreenCell kTrailingBlank{' ', kOrdinaryText};
constexpr std::string_view kBackToRowStart = "\r";

// A glyph of a byte that a console would act on, for one that does not.
char asShown(std::uint8_t byte) {
  const bool acts =
      byte == dos_screen::kCarriageReturn || byte == dos_screen::kLineFeed || byte == dos_screen::kBackspace;
  return acts ? dos_screen::kNoGlyph : static_cast<char>(byte);
}

}  // namespace

RowsView::RowsView(WriteRun writeRun, Clear clear)
    : writeRun_(std::move(writeRun)), screen_([this](const ScreenRow& row) { writeRow(row); }) {
  screen_.watch({
      .rowSoFar = [this](const ScreenRow& row, int passed) { writeCellsUpTo(row, static_cast<std::size_t>(passed)); },
      .cleared =
          [this, clear = std::move(clear)](std::uint8_t attribute) {
            shownCells_ = 0;
            clear(attribute);
          },
  });
}

void RowsView::writeRow(const ScreenRow& row) {
  std::size_t length = row.size();
  while (length > 0 && row[length - 1] == kTrailingBlank) {
    --length;
  }
  writeCellsUpTo(row, length);
  if (length < row.size()) {
    writeRun_(dos_screen::kLineEnd, kOrdinaryText);
  }
  shownCells_ = 0;
}

// The cells from those written out so far up to `end`; where one written
// out has changed since (the cursor went back over it), the row is
// written again from its start.
void RowsView::writeCellsUpTo(const ScreenRow& row, std::size_t end) {
  if (!std::equal(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(shownCells_), shown_.begin())) {
    writeRun_(kBackToRowStart, kOrdinaryText);
    shownCells_ = 0;
  }
  std::string run;
  for (std::size_t column = shownCells_; column < end;) {
    const std::uint8_t attribute = row[column].attribute;
    run.clear();
    for (; column < end && row[column].attribute == attribute; ++column) {
      run += asShown(row[column].byte);
    }
    writeRun_(run, attribute);
  }
  if (end > shownCells_) {
    std::copy(row.begin() + static_cast<std::ptrdiff_t>(shownCells_), row.begin() + static_cast<std::ptrdiff_t>(end),
              shown_.begin() + static_cast<std::ptrdiff_t>(shownCells_));
    shownCells_ = end;
  }
}

}  // namespace view
