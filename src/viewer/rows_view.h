#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "screen/caller_screen.h"

namespace view {

/// Display files in any dialect shown on a terminal or a console, as the
/// caller's screen draws them: each row written out as runs of cells in one
/// attribute and a line end once the screen hands it on; blanks in light
/// grey at a row's end are left out, and a full row ends without a line
/// end, as the cursor moves on by itself. Where the screen hands its rows
/// on as soon as the cursor leaves them, the row the cursor is in is shown
/// as far as it is drawn after each part, so that a file that is still
/// coming shows what has come. A clearing clears the view.
class RowsView final : public FileScreen {
 public:
  using WriteRun = std::function<void(std::string_view bytes, std::uint8_t attribute)>;
  using Clear = std::function<void(std::uint8_t attribute)>;

  RowsView(WriteRun writeRun, Clear clear);

  void startFile(dialects::Dialect dialect) override { screen_.startFile(dialect); }
  void show(std::string_view part) override { screen_.show(part); }
  void endFile() override { screen_.endFile(); }
  void finish() override { screen_.finish(); }

 private:
  void writeRow(const ScreenRow& row);
  void writeCellsUpTo(const ScreenRow& row, std::size_t end);

  WriteRun writeRun_;
  CallerScreen screen_;
  // The row being drawn as it has been written out so far.
  ScreenRow shown_{};
  std::size_t shownCells_ = 0;
};

}  // namespace view
