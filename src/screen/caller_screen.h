#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/reader.h"
#include "dialects/reading_rules.h"
#include "dos_screen/dos_cursor.h"

namespace view {

/// Light grey on black, the colour a caller's screen starts in.
inline constexpr std::uint8_t kOrdinaryText = 0x07;

/// Display files shown one after another, each handed over a part at a time.
class FileScreen {
 public:
  virtual ~FileScreen() = default;
  /// The next file, before its first part, is in this dialect.
  virtual void startFile(dialects::Dialect dialect) = 0;
  /// Shows the next part of a display file; a code cut in two by the end of
  /// the part waits for the next one.
  virtual void show(std::string_view part) = 0;
  /// The end of a file: a code still held back is shown as it stands.
  virtual void endFile() = 0;
  /// The last file has been shown.
  virtual void finish() = 0;

 protected:
  FileScreen() = default;
  FileScreen(const FileScreen&) = delete;
  FileScreen& operator=(const FileScreen&) = delete;
};

/// A caller's screen is 80 columns wide.
inline constexpr int kScreenColumns = 80;
/// ... and 25 rows high: as far as a code can send the cursor back up.
inline constexpr int kScreenRows = 25;
/// One character cell: a code page 437 byte in a text attribute.
struct ScreenCell {
  std::uint8_t byte = ' ';
  std::uint8_t attribute = kOrdinaryText;
  bool operator==(const ScreenCell&) const = default;
};

using ScreenRow = std::array<ScreenCell, kScreenColumns>;

/// What a caller's screen shows of display files, as data: 80 columns and
/// as many rows as the files need, drawn where DOS's cursor puts each byte,
/// the files read in one dialect (by its own definition, or as a host reads
/// it). A clearing starts the page afresh in the current colours: the rows
/// before it stay above, as a terminal keeps them in its history, and the
/// new page starts on a row of its own. Entirely passive: each row is
/// handed on once the cursor has left it for good. In a dialect whose codes
/// move the cursor about, that is once the row has scrolled off the top of
/// the 25 rows the cursor can go back into; otherwise as soon as the cursor
/// goes down from it. A file of any length needs memory for that page only.
class CallerScreen final : public FileScreen {
 public:
  using RowTaker = std::function<void(const ScreenRow&)>;

  /// What a view that shows the screen as it is drawn hooks into, beside
  /// the rows handed on, as libvterm's consumers hook into its screen.
  struct Watchers {
    /// After each part, on a screen whose rows are handed on as soon as the
    /// cursor goes down from them (a dialect that does not move the cursor
    /// about): the row the cursor is in, and how many of its cells from the
    /// left it has passed.
    std::function<void(const ScreenRow& row, int passed)> rowSoFar;
    /// A clearing: the rows before it have been handed on, and the page
    /// starts afresh in this attribute.
    std::function<void(std::uint8_t attribute)> cleared;
  };

  /// The dialect read by its own definition.
  explicit CallerScreen(RowTaker takeRow, dialects::Dialect dialect = dialects::Dialect::pcb);
  /// The dialect read as `rules` take it (a host's reading).
  CallerScreen(RowTaker takeRow, dialects::Dialect dialect, const dialects::ReadingRules& rules);
  /// The screen `from` as it stands, its rows handed on to `takeRow`, and
  /// the rest read as `rules` take the dialect.
  CallerScreen(const CallerScreen& from, RowTaker takeRow, const dialects::ReadingRules& rules);

  /// The next file is in another dialect, read as `rules` take it; the
  /// colour and the cursor carry over.
  void readNextFileAs(dialects::Dialect dialect, const dialects::ReadingRules& rules);
  /// The next file is in this dialect, by its definition; a file in the
  /// same dialect as the one before is read on by the same reader.
  void startFile(dialects::Dialect dialect) override;

  void show(std::string_view part) override;
  void endFile() override;
  /// Hands on the rows of the page the cursor has been in or written to.
  void finish() override;

  /// Hooks a view in; the screen tells it as it goes.
  void watch(Watchers watchers) { watchers_ = std::move(watchers); }

  /// The rows handed on so far.
  long long rows() const { return rows_; }
  /// What bit 7 of the cells' attributes shows, as the files read say.
  dialects::Bit7 bit7() const { return reader_->bit7(); }
  /// The reader of the files: their ends and their traps.
  const dialects::Reader& reader() const { return *reader_; }
  /// A row was filled to the last column and then ended by a line end, on
  /// a screen that wraps in the last column: an empty row follows it.
  bool rowEndedInLastColumn() const { return rowEndedInLastColumn_; }
  /// The rules the files shown so far have put to the test.
  dialects::RulesMet rulesMet() const;

 private:
  void draw(const dialects::Piece& piece);
  void write(std::string_view bytes);
  void fillCells(ScreenRow& row, std::size_t column, std::string_view bytes) const;
  void put(std::uint8_t byte);
  void putGlyph(std::uint8_t byte);
  void afterLastColumn();
  void watchTheLastColumn(std::uint8_t byte);
  void resolvePendingWrap(std::uint8_t byte);
  void lineDown();
  void moveDownThePage();
  void clearScreen(bool homes);
  void cursorTo(int row, int column);
  void erase(int row, int fromColumn, int toColumn);
  void eraseInRow(dialects::Erased part);
  void eraseInPage(dialects::Erased part);
  void handOnPage();
  void startPage(int usedRows);
  // The ring's slot of a row of the page: top_ and the row are both below
  // height_, so one subtraction stands for the remainder.
  std::size_t slot(int row) const {
    const int at = top_ + row;
    return static_cast<std::size_t>(at < height_ ? at : at - height_);
  }
  ScreenRow& pageRow(int row) { return page_[slot(row)]; }
  void markWritten() { written_[slot(row_)] = true; }
  bool written(int row) const { return written_[slot(row)] != 0; }

  void tellTheRowSoFar() {
    if (watchers_.rowSoFar && height_ == 1) {
      watchers_.rowSoFar(page_.front(), cursor_.column());
    }
  }

  RowTaker takeRow_;
  Watchers watchers_;
  dialects::Dialect dialect_;
  std::unique_ptr<dialects::Reader> reader_;
  std::vector<dialects::Piece> pieces_;
  bool lastColumnWraps_;
  int height_;                  // the rows the cursor can go back into
  std::vector<ScreenRow> page_;  // a ring of height_ rows, top_ the page's first
  std::vector<char> written_;  // per slot: a byte, cheaper to set than a bit
  int top_ = 0;
  int usedRows_ = 1;  // the page's rows that the cursor has reached
  int row_ = 0;       // the cursor's, in the page
  dos_screen::DosCursor cursor_{kScreenColumns};
  bool wrapPending_ = false;  // a glyph in the last column, on a reader that wraps only with the next one
  bool justWrapped_ = false;  // ... on one that wraps at once, and no glyph since
  bool rowEndedInLastColumn_ = false;
  bool lastColumnReached_ = false;  // which the rule of the wrap answers for
  int savedRow_ = 0;
  int savedColumn_ = 0;
  std::uint8_t attribute_ = kOrdinaryText;
  std::uint8_t blankAttribute_ = kOrdinaryText;  // what the last clearing left
  long long rows_ = 0;
};

}  // namespace view
