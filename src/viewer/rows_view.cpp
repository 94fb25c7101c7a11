#include "viewer/rows_view.h"

#include <cstddef>
#include <string>
#include <utility>

#include "dos_screen/code_page_437.h"

namespace view {

namespace {

constexpr ScreenCell kTrailingBlank{' ', kOrdinaryText};

// A glyph of a byte that a console would act on, for one that does not.
char asShown(std::uint8_t byte) {
  const bool acts =
      byte == dos_screen::kCarriageReturn || byte == dos_screen::kLineFeed || byte == dos_screen::kBackspace;
  return acts ? dos_screen::kNoGlyph : static_cast<char>(byte);
}

}  // namespace

RowsView::RowsView(dialects::Dialect dialect, WriteRun writeRun)
    : writeRun_(std::move(writeRun)), screen_([this](const ScreenRow& row) { writeRow(row); }, dialect) {}

void RowsView::writeRow(const ScreenRow& row) {
  std::size_t length = row.size();
  while (length > 0 && row[length - 1] == kTrailingBlank) {
    --length;
  }
  std::string run;
  for (std::size_t column = 0; column < length;) {
    const std::uint8_t attribute = row[column].attribute;
    run.clear();
    for (; column < length && row[column].attribute == attribute; ++column) {
      run += asShown(row[column].byte);
    }
    writeRun_(run, attribute);
  }
  if (length < row.size()) {
    writeRun_(dos_screen::kLineEnd, kOrdinaryText);
  }
}

}  // namespace view
