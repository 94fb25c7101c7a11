#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "dialects/dialect.h"
#include "screen/display_file_screen.h"

namespace view {

/// Display files shown one after another on a terminal or a console, each
/// read in its own dialect: a file in @X streams to the screen as it is
/// read, a file in any other dialect is drawn on a caller's screen first.
/// Where a file needs the other kind than the one before, the screen so far
/// is finished and left at the start of a row, and the file starts a screen
/// of its kind afresh; files of one kind in a row share one.
class FilesInTheirDialects final : public FileScreen {
 public:
  using MakeScreen = std::function<std::unique_ptr<FileScreen>(dialects::Dialect)>;
  /// What leaves the screen at the start of a row, between kinds and at the end.
  using Leave = std::function<void()>;

  FilesInTheirDialects(MakeScreen makeStreamed, MakeScreen makeDrawn, Leave leave);

  void startFile(dialects::Dialect dialect) override;
  void show(std::string_view part) override { screen_->show(part); }
  void endFile() override { screen_->endFile(); }
  void finish() override;

 private:
  MakeScreen makeStreamed_;
  MakeScreen makeDrawn_;
  Leave leave_;
  std::unique_ptr<FileScreen> screen_;
  bool streamed_ = false;
};

}  // namespace view
