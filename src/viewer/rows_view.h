#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "screen/caller_screen.h"

namespace view {

/// Display files in any dialect shown on a terminal or a console: drawn on
/// a caller's screen first, each row written out once the screen hands it
/// on, as runs of cells in one attribute and a line end. Blanks in light
/// grey at a row's end are left out; a full row ends without a line end,
/// as the cursor moves on by itself.
class RowsView final : public FileScreen {
 public:
  using WriteRun = std::function<void(std::string_view bytes, std::uint8_t attribute)>;

  RowsView(dialects::Dialect dialect, WriteRun writeRun);

  void startFile(dialects::Dialect dialect) override { screen_.startFile(dialect); }
  void show(std::string_view part) override { screen_.show(part); }
  void endFile() override { screen_.endFile(); }
  void finish() override { screen_.finish(); }

 private:
  void writeRow(const ScreenRow& row);

  WriteRun writeRun_;
  CallerScreen screen_;
};

}  // namespace view
