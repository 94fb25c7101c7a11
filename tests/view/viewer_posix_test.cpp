#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef QUELLOX_PICTURES
#include <ansilove.h>
#endif

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using namespace std::string_literals;
using testing_support::RunOptions;
using testing_support::runProgram;
using namespace testing_support::palette;
using testing_support::TempDir;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;
using testing_support::writeFile;

using testing_support::kViewer;

constexpr int kWidth = 80;
constexpr int kTallEnoughForTheSample = 40;
constexpr int kCallerScreenRows = 25;

std::string writeSampleBulletin(const TempDir& dir) {
  const std::string bulletin = dir / "bull1.pcb";
  const auto run = testing_support::runOnTheSampleConference(bulletin);
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  return bulletin;
}

// The viewer with `files` on a terminal of its own, standard error on a pipe,
// run to its end.
struct ViewerRun : testing_support::FinishedTerminalRun {
  explicit ViewerRun(std::vector<std::string> files, int rows = kCallerScreenRows, int columns = kWidth)
      : FinishedTerminalRun(kViewer, optionsFor(std::move(files), rows, columns)) {}

  static TerminalOptions optionsFor(std::vector<std::string> files, int rows, int columns) {
    TerminalOptions options;
    options.arguments = std::move(files);
    options.rows = rows;
    options.columns = columns;
    options.standardErrorApart = true;
    return options;
  }
};

class SampleBulletinOnScreen : public testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<ViewerRun>(std::vector{writeSampleBulletin(dir_)}, kTallEnoughForTheSample);
    ASSERT_EQ(run_->exitCode, 0) << run_->screen.standardError();
    EXPECT_EQ(run_->screen.standardError(), "");
  }

  const TerminalSession& screen() const { return run_->screen; }

  int rowShowing(std::string_view text) const {
    const int row = screen().rowShowing(text);
    EXPECT_NE(row, 0) << "no row shows " << text;
    return row;
  }

 private:
  TempDir dir_;
  std::unique_ptr<ViewerRun> run_;
};

TEST_F(SampleBulletinOnScreen, BothBoxesCloseInColumn79) {
  for (const int row : {rowShowing("Conference:"), rowShowing("Users In This Conference")}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen().shown(row, 1, 1), "<");
    EXPECT_EQ(screen().shown(row, 79, 79), ">");
    EXPECT_EQ(screen().row(row).size(), 79U);
    EXPECT_EQ(screen().foreground(row, 79), kBlue);
    // The frame lines above and below the box end in column 78.
    EXPECT_EQ(screen().shown(row - 1, 76, 78), "\\/\\");
    EXPECT_EQ(screen().shown(row + 1, 76, 78), "/\\/");
  }
}

TEST_F(SampleBulletinOnScreen, TheHeaderIsClearedToTheTopInItsColours) {
  EXPECT_EQ(rowShowing("Conference:"), 3);
  EXPECT_EQ(screen().shown(3, 6, 16), "Conference:");
  EXPECT_EQ(screen().foreground(3, 6), kMagenta);
  EXPECT_EQ(screen().shown(3, 23, 31), "o/t_utils");
  EXPECT_EQ(screen().foreground(3, 23), kGreen);
  EXPECT_EQ(screen().shown(3, 61, 72), "QuelLox v1.0");
  EXPECT_EQ(screen().foreground(3, 61), kCyan);
  for (const int row : {1, 2, 4}) {
    EXPECT_EQ(screen().foreground(row, 5), kBlue) << row;
    EXPECT_EQ(screen().background(row, 5), kBlack) << row;
  }
  EXPECT_EQ(screen().shown(2, 1, 4), " /\\/");
}

TEST_F(SampleBulletinOnScreen, ColumnTitlesStandAboveTheirColumns) {
  const int titles = rowShowing("Name/Handle");
  EXPECT_EQ(screen().shown(titles, 3, 13), "Name/Handle");
  EXPECT_EQ(screen().shown(titles, 21, 34), "Group/Location");
  EXPECT_EQ(screen().shown(titles, 45, 55), "Month_Files");
  EXPECT_EQ(screen().shown(titles, 62, 70), "Month_UpK");
  EXPECT_EQ(screen().shown(titles, 72, 77), "Posted");
  EXPECT_EQ(screen().foreground(titles, 3), kGreen);
  EXPECT_EQ(screen().foreground(titles, 72), kGreen);

  const int sysop = rowShowing("Sysop");
  EXPECT_EQ(screen().shown(sysop, 3, 7), "Sysop");
  EXPECT_EQ(screen().shown(sysop, 21, 27), "Anytown");
  EXPECT_EQ(screen().shown(sysop, 54, 55), "12");
  EXPECT_EQ(screen().shown(sysop, 67, 70), "3456");
  EXPECT_EQ(screen().shown(sysop, 76, 77), "78");
  EXPECT_EQ(screen().foreground(sysop, 3), kLightGrey);
}

TEST_F(SampleBulletinOnScreen, ALongNameIsCutAtItsColumnWithTheLocationAfterIt) {
  const int row = rowShowing("Maximilian Rosewa");
  EXPECT_EQ(screen().shown(row, 3, 20), "Maximilian Rosewa ");
  EXPECT_EQ(screen().shown(row, 21, 45), "Lakeside Computer Society");
  EXPECT_EQ(screen().shown(row, 74, 77), "1024");
}

// A handle that carries a colour code, which the host lets a caller set.
TEST(Viewer, AColourCodeInAUsersNameTakesEffectUntilTheNextLine) {
  const testing_support::Conference conference(
      {{"Sysop", "Anytown", 12, 3456, 78}, {"@X0ENeon Harlequin", "Zelk", 41, 20480, 1337}, {"Mira", "Tampere", 1, 96, 15}});
  ASSERT_EQ(conference.run().exitCode, 0);
  const ViewerRun run({conference.bulletin()});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  // The code's four bytes count as characters of the name, so the name is
  // cut four columns early.
  const int row = run.screen.rowShowing("Neon Harlequi Zelk");
  ASSERT_NE(row, 0) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(row, 3), kYellow);
  EXPECT_EQ(run.screen.foreground(row, 17), kYellow);
  EXPECT_EQ(run.screen.foreground(row + 1, 3), kLightGrey);
}

TEST_F(SampleBulletinOnScreen, TheFootersCountAndItsClosingByte) {
  const int row = rowShowing("Users In This Conference");
  EXPECT_EQ(screen().shown(row, 10, 11), "12");
  EXPECT_EQ(screen().foreground(row, 11), kMagenta);
  EXPECT_EQ(screen().shown(row + 2, 1, 1), "☺");
}

TEST(Viewer, LeavesTheTerminalInItsOwnColoursOnARowOfItsOwn) {
  TempDir dir;
  ViewerRun run({writeSampleBulletin(dir)});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  // The bulletin ends with blanks that stop short of a row's end.
  EXPECT_EQ(run.screen.cursor().column, 1);
  const int prompt = run.screen.cursor().row;
  run.screen.show("$ ");  // what the shell writes next
  EXPECT_EQ(run.screen.row(prompt), "$");
  EXPECT_EQ(run.screen.foreground(prompt, 1), kTerminalDefault);
  EXPECT_EQ(run.screen.background(prompt, 1), kTerminalDefault);
}

struct ScreenCase {
  std::string name;
  std::string file;
  std::vector<std::string> rows;  // from the top, blanks at their ends dropped
};

void expectScreens(const std::vector<ScreenCase>& cases) {
  for (const ScreenCase& screenCase : cases) {
    SCOPED_TRACE(screenCase.name);
    TempDir dir;
    writeFile(dir / "shown.pcb", screenCase.file);
    const ViewerRun run({dir / "shown.pcb"});
    EXPECT_EQ(run.exitCode, 0) << run.screen.standardError();
    for (std::size_t row = 0; row < screenCase.rows.size(); ++row) {
      EXPECT_EQ(run.screen.row(static_cast<int>(row) + 1), screenCase.rows[row]) << "row " << row + 1;
    }
  }
}

TEST(Viewer, MalformedCodesAndOtherAtSignsAreShownAsTheyStand) {
  expectScreens({
      {"not hexadecimal", "@XZZone @X1Gtwo @x07three", {"@XZZone @X1Gtwo @x07three"}},
      {"cut short at the end", "four @X0", {"four @X0"}},
      {"other codes", "@USER@ sysop@bbs @CLS", {"@USER@ sysop@bbs @CLS"}},
      {"good codes take no column", "@X1Ea@X07b", {"ab"}},
  });
}

TEST(Viewer, ControlBytesActAsOnACallersScreen) {
  expectScreens({
      {"backspace moves left without erasing", "abc\b\bX\b\b\b\bY", {"YXc"}},
      {"carriage return", "abcdef\rXY", {"XYcdef"}},
      {"a lone line feed keeps the column", "ab\ncd\r\nef", {"ab", "  cd", "ef"}},
      {"a full row wraps at once", std::string(kWidth, '=') + "\r\nnext", {std::string(kWidth, '='), "", "next"}},
      {"other control bytes are glyphs", "\x07\x1b[31m\x0e\x01\0!"s, {"•←[31m♫☺ !"}},
      {"code page 437", "\xc9\xcd\xbb \xb0\xb1\xb2 \xe1", {"╔═╗ ░▒▓ ß"}},
  });
}

TEST(Viewer, AWiderTerminalShowsTheCallersEightyColumns) {
  constexpr int kWideTerminal = 100;
  TempDir dir;
  writeFile(dir / "wide.pcb", std::string(kWidth + 5, '='));
  const ViewerRun run({dir / "wide.pcb"}, kCallerScreenRows, kWideTerminal);
  EXPECT_EQ(run.screen.row(1), std::string(kWidth, '='));
  EXPECT_EQ(run.screen.row(2), "=====");
}

TEST(Viewer, ColourCodesSetBackgroundThenForeground) {
  TempDir dir;
  writeFile(dir / "colours.pcb", "@X1Eyellow on blue@X8Fblinking@X07");
  const ViewerRun run({dir / "colours.pcb"});
  EXPECT_EQ(run.screen.row(1), "yellow on blueblinking");
  EXPECT_EQ(run.screen.foreground(1, 1), kYellow);
  EXPECT_EQ(run.screen.background(1, 1), kBlue);
  EXPECT_FALSE(run.screen.blinking(1, 1));
  EXPECT_EQ(run.screen.foreground(1, 15), kWhite);
  EXPECT_EQ(run.screen.background(1, 15), kBlack);
  EXPECT_TRUE(run.screen.blinking(1, 15));
}

TEST(Viewer, ClsClearsWhatEarlierFilesShowedIntoTheTerminalsHistory) {
  TempDir dir;
  writeFile(dir / "first.pcb", "first\r\nsecond row\r\n");
  writeFile(dir / "second.pcb", "@CLS@then");
  const ViewerRun run({dir / "first.pcb", dir / "second.pcb"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screen.row(1), "then");
  EXPECT_EQ(run.screen.rowShowing("first"), 0);
  EXPECT_EQ(run.screen.rowShowing("second"), 0);
  const auto& history = run.screen.history();
  ASSERT_GE(history.size(), 2U);
  EXPECT_EQ(history[0], "first");
  EXPECT_EQ(history[1], "second row");
}

TEST(Viewer, AFileThatCannotBeReadIsReportedAndTheOthersAreShown) {
  TempDir dir;
  writeFile(dir / "before.pcb", "before\r\n");
  writeFile(dir / "after.pcb", "after\r\n");
  testing_support::makeDirectory(dir / "folder");
  const ViewerRun run({dir / "before.pcb", dir / "missing.pcb", dir / "folder", dir / "after.pcb"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.screen.standardError(), "quellox-view: " + (dir / "missing.pcb") + ": No such file or directory\n" +
                                            "quellox-view: " + (dir / "folder") + ": Is a directory\n");
  EXPECT_EQ(run.screen.row(1), "before");
  EXPECT_EQ(run.screen.row(2), "after");
}

// A name that carries a terminal's commands (a new window title, a
// clearing) is shown in the error line as text, and commands nothing.
TEST(Viewer, ControlCharactersInANameAreShownEscapedInItsErrorLine) {
  TerminalOptions options = testing_support::terminalOptionsWith({"x\x1b]0;PWNED\x07\x1b[2J.pcb"});
  options.earlierOutput = "the shell's line\r\n";
  const testing_support::FinishedTerminalRun run(kViewer, options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.screen.row(1), "the shell's line") << run.screen.screenText();
  EXPECT_EQ(run.screen.row(2), "quellox-view: x\\033]0;PWNED\\007\\033[2J.pcb: No such file or directory");
}

TEST(Viewer, WithoutATerminalWritesThePlainTextInUtf8) {
  TempDir dir;
  writeFile(dir / "plain.pcb", "@CLS@@X1Fhead\x01\r\n@X07\xc4\xc4 tail@XZZ\r\n");
  const auto run = runProgram(kViewer, testing_support::runOptionsWith({dir / "plain.pcb"}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "head☺\n── tail@XZZ\n");
  EXPECT_EQ(run.standardError, "");
}

TEST(Viewer, WithoutATerminalCutNamesAreCutAsOnTheCallersScreen) {
  TempDir dir;
  const auto run = runProgram(kViewer, testing_support::runOptionsWith({writeSampleBulletin(dir)}));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardOutput.find("\n  Maximilian Rosewa Lakeside Computer Society "), std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("\n<        12 Users In This Conference "), std::string::npos);
}

// A build without pictures says so first (see PngExport in export_posix_test.cpp).
#ifdef QUELLOX_PICTURES
TEST(Viewer, APictureIsNotWrittenToTheTerminal) {
  TempDir dir;
  writeFile(dir / "a.pcb", "a");
  const ViewerRun run({"--format", "png", dir / "a.pcb"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.screen.standardError(),
            "quellox-view: --format png: a picture is no text for a terminal; name a file with -o "
            "(quellox-view --help shows the usage)\n");
  EXPECT_EQ(run.screen.row(1), "");
}
#endif

struct UsageCase {
  std::vector<std::string> arguments;
  int exitCode;
  bool usageOnStandardOutput;
};

TEST(Viewer, UsageOnRequestAndWithoutAFile) {
  const std::vector<UsageCase> cases{
      {{"-h"}, 0, true},
      {{"--help"}, 0, true},
      {{}, 2, false},
  };
  for (const UsageCase& usage : cases) {
    SCOPED_TRACE(testing::PrintToString(usage.arguments));
    const auto run = runProgram(kViewer, testing_support::runOptionsWith(usage.arguments));
    EXPECT_EQ(run.exitCode, usage.exitCode);
    const std::string& usageStream = usage.usageOnStandardOutput ? run.standardOutput : run.standardError;
    const std::string& otherStream = usage.usageOnStandardOutput ? run.standardError : run.standardOutput;
    EXPECT_TRUE(usageStream.find("Usage: quellox-view [-h] FILE...") != std::string::npos) << usageStream;
    EXPECT_EQ(otherStream, "");
  }
}

TEST(Viewer, AnUnknownOptionIsOneLineOnStandardError) {
  for (const std::string option : {"-x", "--colour"}) {
    const auto run = runProgram(kViewer, testing_support::runOptionsWith({option, "file"}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.standardError, "quellox-view: unknown option " + option + " (quellox-view --help shows the usage)\n");
    EXPECT_EQ(run.standardOutput, "");
  }
}

// The program's version, and the picture library's where it draws with one.
TEST(Viewer, VersionNamesTheProgramAndItsPictureLibrary) {
#ifdef QUELLOX_PICTURES
  const std::string library = ANSILOVE_VERSION ": pictures are drawn";
#else
  const std::string library = "none: no pictures: this build draws no pictures: libansilove was missing when it was built";
#endif
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--version", "--bogus"}, {"file", "--version", "-h"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const auto run = runProgram(kViewer, testing_support::runOptionsWith(arguments));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, "quellox-view " QUELLOX_VERSION "\nlibansilove " + library + "\n");
    EXPECT_EQ(run.standardError, "");
  }
}

TEST(Viewer, AfterTwoDashesEveryWordIsAFile) {
  TempDir dir;
  writeFile(dir / "-h", "a file named -h");
  RunOptions options = testing_support::runOptionsWith({"--", "-h"});
  options.workingDirectory = dir.path();
  const auto run = runProgram(kViewer, options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardOutput, "a file named -h\n");
}

}  // namespace
