// Files in other dialects than @X on a terminal, read back through libvterm:
// drawn on a caller's screen first, each row shown in its colours.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::FinishedTerminalRun;
using namespace testing_support::palette;
using testing_support::TempDir;
using testing_support::TerminalOptions;

FinishedTerminalRun viewerOn(std::vector<std::string> arguments) {
  TerminalOptions options;
  options.arguments = std::move(arguments);
  options.rows = 25;
  options.columns = 80;
  options.standardErrorApart = true;
  return FinishedTerminalRun(testing_support::kViewer, options);
}

TEST(DialectView, AnAnsiFileShowsItsCursorMovesAndColours) {
  const TempDir dir;
  const std::string file = dir / "art.ans";
  testing_support::writeFile(file, "\x1b[44m\x1b[1;33mtop\x1b[0m\r\nsecond\r\n\x1b[1;1H\x1b[10C\x1b[31mback\x1a"
                                   "SAUCE00" + std::string(121, ' '));
  const FinishedTerminalRun run = viewerOn({file});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  EXPECT_EQ(run.screen.row(1), "top       back");
  EXPECT_EQ(run.screen.row(2), "second");
  EXPECT_EQ(run.screen.foreground(1, 1), kYellow);
  EXPECT_EQ(run.screen.background(1, 1), kBlue);
  EXPECT_EQ(run.screen.foreground(1, 11), kRed);
  EXPECT_EQ(run.screen.foreground(2, 1), kLightGrey);
  EXPECT_EQ(run.screen.rowShowing("SAUCE"), 0);
}

TEST(DialectView, FromNamesTheDialectWhateverTheName) {
  const TempDir dir;
  const std::string file = dir / "bulletin.txt";
  testing_support::writeFile(file, "\x01Y\x01Hyellow\x01N plain");
  const FinishedTerminalRun run = viewerOn({"--from", "ctrla", file});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  EXPECT_EQ(run.screen.row(1), "yellow plain");
  EXPECT_EQ(run.screen.foreground(1, 1), kYellow);
  EXPECT_EQ(run.screen.foreground(1, 8), kLightGrey);
}

}  // namespace
