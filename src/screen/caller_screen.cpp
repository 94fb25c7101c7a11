#include "screen/caller_screen.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <variant>

#include "dos_screen/code_page_437.h"
#include "screen/overloaded.h"

namespace view {

namespace {

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kAnyGlyph = ' ';  // moves DOS's cursor as every glyph does

void blank(ScreenRow& row, std::uint8_t attribute) { row.fill(ScreenCell{kBlank, attribute}); }

}  // namespace

CallerScreen::CallerScreen(RowTaker takeRow, dialects::Dialect dialect)
    : CallerScreen(std::move(takeRow), dialect, dialects::definitionOf(dialect)) {}

CallerScreen::CallerScreen(RowTaker takeRow, dialects::Dialect dialect, const dialects::ReadingRules& rules)
    : takeRow_(std::move(takeRow)),
      dialect_(dialect),
      reader_(dialects::readerOf(dialect, rules)),
      lastColumnWraps_(rules.lastColumnWraps),
      height_(dialects::movesTheCursor(dialect) ? kScreenRows : 1),
      page_(static_cast<std::size_t>(height_)),
      written_(static_cast<std::size_t>(height_)) {
  startPage(1);
}

// Every member as `from` has it, but the taker of the rows, the reader's
// rules and the pieces of one part, which the next part replaces.
CallerScreen::CallerScreen(const CallerScreen& from, RowTaker takeRow, const dialects::ReadingRules& rules)
    : takeRow_(std::move(takeRow)),
      dialect_(from.dialect_),
      reader_(from.reader_->copyReadingAs(rules)),
      lastColumnWraps_(rules.lastColumnWraps),
      height_(from.height_),
      page_(from.page_),
      written_(from.written_),
      top_(from.top_),
      usedRows_(from.usedRows_),
      row_(from.row_),
      cursor_(from.cursor_),
      wrapPending_(from.wrapPending_),
      justWrapped_(from.justWrapped_),
      rowEndedInLastColumn_(from.rowEndedInLastColumn_),
      lastColumnReached_(from.lastColumnReached_),
      savedRow_(from.savedRow_),
      savedColumn_(from.savedColumn_),
      attribute_(from.attribute_),
      blankAttribute_(from.blankAttribute_),
      rows_(from.rows_) {}

dialects::RulesMet CallerScreen::rulesMet() const {
  dialects::RulesMet met = reader_->rulesMet();
  if (lastColumnReached_) {
    met.met(dialects::Rule::lastColumnWraps);
  }
  return met;
}

void CallerScreen::startFile(dialects::Dialect dialect) {
  if (dialect != dialect_) {
    readNextFileAs(dialect, dialects::definitionOf(dialect));
  }
}

void CallerScreen::readNextFileAs(dialects::Dialect dialect, const dialects::ReadingRules& rules) {
  dialect_ = dialect;
  reader_ = dialects::readerOf(dialect, rules);
  lastColumnWraps_ = rules.lastColumnWraps;
  const int height = dialects::movesTheCursor(dialect) ? kScreenRows : 1;
  if (height <= height_) {
    return;
  }
  // A page that grows keeps its rows in their order, from the ring's top.
  std::vector<ScreenRow> page(static_cast<std::size_t>(height));
  std::vector<char> written(static_cast<std::size_t>(height));
  for (int row = 0; row < usedRows_; ++row) {
    page[static_cast<std::size_t>(row)] = pageRow(row);
    written[static_cast<std::size_t>(row)] = this->written(row);
  }
  page_ = std::move(page);
  written_ = std::move(written);
  top_ = 0;
  height_ = height;
}

void CallerScreen::show(std::string_view part) {
  reader_->read(part, pieces_);
  for (const dialects::Piece& piece : pieces_) {
    draw(piece);
  }
  tellTheRowSoFar();
}

void CallerScreen::endFile() {
  reader_->endFile(pieces_);
  for (const dialects::Piece& piece : pieces_) {
    draw(piece);
  }
  tellTheRowSoFar();
}

void CallerScreen::finish() {
  handOnPage();
  row_ = 0;
  startPage(1);
}

void CallerScreen::draw(const dialects::Piece& piece) {
  std::visit(Overloaded{
                 [&](const dialects::ShownBytes& shown) { write(shown.bytes); },
                 [&](const dialects::Colour& colour) { attribute_ = colour.attribute; },
                 [&](const dialects::ClearScreen& clearing) { clearScreen(clearing.homes); },
                 [&](const dialects::CursorTo& to) {
                   cursorTo(to.row == dialects::CursorTo::kSame ? row_ : to.row,
                            to.column == dialects::CursorTo::kSame ? cursor_.column() : to.column);
                 },
                 [&](const dialects::CursorBy& by) { cursorTo(row_ + by.rows, cursor_.column() + by.columns); },
                 [&](const dialects::EraseInRow& erase) { eraseInRow(erase.part); },
                 [&](const dialects::EraseInPage& erase) { eraseInPage(erase.part); },
                 [&](const dialects::SaveCursor&) {
                   savedRow_ = row_;
                   savedColumn_ = cursor_.column();
                 },
                 [&](const dialects::RestoreCursor&) { cursorTo(savedRow_, savedColumn_); },
                 [&](const dialects::Repeat& repeat) {
                   for (int count = 0; count < repeat.count; ++count) {
                     putGlyph(repeat.byte);
                   }
                 },
             },
             piece);
}

// Inline: a dialect that does not move the cursor hands its row on at
// every line end, and the row is done with.
inline void CallerScreen::lineDown() {
  if (height_ != 1) {
    moveDownThePage();
    return;
  }
  ScreenRow& row = page_.front();
  takeRow_(row);
  ++rows_;
  blank(row, blankAttribute_);
  written_.front() = false;
}

// Inline: it runs for every line end, and a call costs as much as its work.
inline void CallerScreen::put(std::uint8_t byte) {
  if (wrapPending_) {
    resolvePendingWrap(byte);
  }
  watchTheLastColumn(byte);
  const auto column = static_cast<std::size_t>(cursor_.column());
  switch (cursor_.step(byte)) {
    case dos_screen::DosCursor::Move::printed:
      pageRow(row_)[column] = ScreenCell{byte, attribute_};
      markWritten();
      return;
    case dos_screen::DosCursor::Move::printedThenNewRow:
      pageRow(row_)[column] = ScreenCell{byte, attribute_};
      markWritten();
      afterLastColumn();
      return;
    case dos_screen::DosCursor::Move::down:
      lineDown();
      return;
    case dos_screen::DosCursor::Move::left:
    case dos_screen::DosCursor::Move::stayed:
    case dos_screen::DosCursor::Move::rowStart:
      return;
  }
}

// The colour is read once: as far as the compiler knows, a cell's store
// may change the member, which it would then read again at each cell,
// and the loop would not become a vector loop.
void CallerScreen::fillCells(ScreenRow& row, std::size_t column, std::string_view bytes) const {
  const std::uint8_t attribute = attribute_;
  ScreenCell* const cells = row.data() + column;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    cells[at] = ScreenCell{static_cast<std::uint8_t>(bytes[at]), attribute};
  }
}

// The glyphs that only move the cursor right go into the row a run at a
// time; each byte that does more goes through put().
void CallerScreen::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (wrapPending_) {
      resolvePendingWrap(static_cast<std::uint8_t>(bytes.front()));
    }
    const auto column = static_cast<std::size_t>(cursor_.column());
    const std::size_t printed = cursor_.printRun(bytes);
    if (printed > 0) {
      justWrapped_ = false;
      fillCells(pageRow(row_), column, bytes.substr(0, printed));
      markWritten();
      bytes.remove_prefix(printed);
    }
    if (!bytes.empty()) {
      put(static_cast<std::uint8_t>(bytes.front()));
      bytes.remove_prefix(1);
    }
  }
}

// A byte's glyph, whatever the byte would do to the cursor as text.
void CallerScreen::putGlyph(std::uint8_t byte) {
  if (wrapPending_) {
    resolvePendingWrap(kAnyGlyph);
  }
  const auto column = static_cast<std::size_t>(cursor_.column());
  justWrapped_ = false;
  const dos_screen::DosCursor::Move move = cursor_.step(kAnyGlyph);
  pageRow(row_)[column] = ScreenCell{byte, attribute_};
  markWritten();
  if (move == dos_screen::DosCursor::Move::printedThenNewRow) {
    afterLastColumn();
  }
}

// DOS moves on to the next row at once; a terminal only when the next
// glyph comes, so that a line end right after it makes no empty row.
void CallerScreen::afterLastColumn() {
  lastColumnReached_ = true;
  if (lastColumnWraps_) {
    justWrapped_ = true;
    lineDown();
  } else {
    wrapPending_ = true;
  }
}

// A line end right after the wrap: the row relied on the wrap not coming.
void CallerScreen::watchTheLastColumn(std::uint8_t byte) {
  if (!justWrapped_) {
    return;
  }
  if (byte == dos_screen::kLineFeed) {
    rowEndedInLastColumn_ = true;
  }
  justWrapped_ = byte == dos_screen::kCarriageReturn;
}

void CallerScreen::resolvePendingWrap(std::uint8_t byte) {
  wrapPending_ = false;
  if (byte != dos_screen::kCarriageReturn && byte != dos_screen::kLineFeed) {
    lineDown();
  }
}

void CallerScreen::moveDownThePage() {
  if (row_ + 1 < height_) {
    ++row_;
    if (row_ >= usedRows_) {
      usedRows_ = row_ + 1;
      blank(pageRow(row_), blankAttribute_);
      written_[slot(row_)] = false;
    }
    return;
  }
  // The top row scrolls off the page, for good.
  takeRow_(pageRow(0));
  ++rows_;
  top_ = top_ + 1 == height_ ? 0 : top_ + 1;
  blank(pageRow(row_), blankAttribute_);
  written_[slot(row_)] = false;
}

void CallerScreen::clearScreen(bool homes) {
  handOnPage();
  blankAttribute_ = attribute_;
  wrapPending_ = false;
  if (homes) {
    row_ = 0;
    cursor_.home();
  }
  startPage(row_ + 1);
  if (watchers_.cleared) {
    watchers_.cleared(blankAttribute_);
  }
}

void CallerScreen::startPage(int usedRows) {
  top_ = 0;
  usedRows_ = usedRows;
  for (int row = 0; row < height_; ++row) {
    blank(page_[static_cast<std::size_t>(row)], blankAttribute_);
    written_[static_cast<std::size_t>(row)] = false;
  }
}

// Every row up to the cursor's counts, the cursor's own once written to,
// and any row below it that was.
void CallerScreen::handOnPage() {
  int counted = row_ + (written(row_) ? 1 : 0);
  for (int row = usedRows_ - 1; row >= counted; --row) {
    if (written(row)) {
      counted = row + 1;
      break;
    }
  }
  for (int row = 0; row < counted; ++row) {
    takeRow_(pageRow(row));
    ++rows_;
  }
}

void CallerScreen::cursorTo(int row, int column) {
  wrapPending_ = false;
  row_ = std::clamp(row, 0, height_ - 1);
  while (usedRows_ <= row_) {
    blank(pageRow(usedRows_), blankAttribute_);
    written_[slot(usedRows_)] = false;
    ++usedRows_;
  }
  cursor_.moveTo(std::clamp(column, 0, kScreenColumns - 1));
}

void CallerScreen::erase(int row, int fromColumn, int toColumn) {
  ScreenRow& cells = pageRow(row);
  std::fill(cells.begin() + fromColumn, cells.begin() + toColumn, ScreenCell{kBlank, attribute_});
  written_[slot(row)] = true;
}

void CallerScreen::eraseInRow(dialects::Erased part) {
  const int column = cursor_.column();
  switch (part) {
    case dialects::Erased::toEnd:
      erase(row_, column, kScreenColumns);
      return;
    case dialects::Erased::toStart:
      erase(row_, 0, column + 1);
      return;
    case dialects::Erased::whole:
      erase(row_, 0, kScreenColumns);
      return;
  }
}

void CallerScreen::eraseInPage(dialects::Erased part) {
  eraseInRow(part);
  const bool below = part != dialects::Erased::toStart;
  const bool above = part != dialects::Erased::toEnd;
  for (int row = 0; row < usedRows_; ++row) {
    if ((row > row_ && below) || (row < row_ && above)) {
      erase(row, 0, kScreenColumns);
    }
  }
}

}  // namespace view
