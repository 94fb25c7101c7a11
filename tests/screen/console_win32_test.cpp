// quellox.exe on a pseudo-terminal under Wine, which gives it a console
// there, seen through the same terminal emulator as the POSIX program.
// Where Wine's console shows a thing otherwise than a Windows console
// would, and no program could change it, the test's name says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/fifo_bulletin.h"
#include "support/programs.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::Conference;
using testing_support::FifoBulletin;
using namespace testing_support::palette;
using testing_support::ScreenPosition;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

constexpr int kBannerRows = 10;
constexpr int kFirstRowBelowBanner = 11;
const std::vector<std::string> kProgressRows{
    "Processing Header...Done",
    "Processing Users....Done",
    "Processing Bottom...Done",
};
// A pipe small enough that the run is still in its users phase when the
// test acts.
constexpr FifoBulletin::Held kHeld{4096};

std::vector<std::string> rowsFrom(const TerminalSession& screen, int first, int count) {
  std::vector<std::string> rows;
  for (int row = first; row < first + count; ++row) {
    rows.push_back(screen.row(row));
  }
  return rows;
}

constexpr std::string_view kPrompt = "C:\\BBS";

// cmd.exe sets the console's colours to white on blue, runs the program
// and then shows a prompt of its own, as a sysop's batch file would.
TerminalOptions inWhiteOnBlue(const std::vector<std::string>& arguments) {
  std::string command = "color 1F & " + testing_support::kQuellox;
  for (const auto& argument : arguments) {
    command += " " + argument;
  }
  TerminalOptions options;
  options.arguments = {"/c", command + " & echo " + std::string(kPrompt)};
  return options;
}

constexpr std::string_view kCommandShell = "cmd";

TEST(WineConsole, ShowsTheBannerAndUsageWithTheirColoursWhereWineSendsLightGreyOnBlackAsTheTerminalsDefault) {
  TerminalSession screen(testing_support::kQuellox, testing_support::terminalOptionsWith({}));
  ASSERT_EQ(screen.waitForExit(), 0) << screen.screenText();
  EXPECT_EQ(screen.row(8).substr(0, 4), "+---") << screen.screenText();
  EXPECT_EQ(screen.row(9).substr(0, 36), "      Orvane Teleris  Quellox v1.0  ");
  EXPECT_EQ(screen.row(10), "+" + std::string(77, '-') + "+");
  EXPECT_EQ(screen.row(11), "Usage  : Quellox [confname] [confpath] [datapath] [pcbfile]");
  for (int row = 1; row <= kBannerRows; ++row) {
    EXPECT_EQ(screen.foreground(row, 1), kTerminalDefault) << "row " << row;
    EXPECT_EQ(screen.background(row, 1), kTerminalDefault) << "row " << row;
  }
  EXPECT_EQ(screen.foreground(11, 1), kDarkGrey);
  EXPECT_EQ(screen.cursor(), (ScreenPosition{13, 1}));
}

TEST(WineConsole, ShowsTheThreePhasesInDarkGreyBelowTheBanner) {
  const Conference conference;
  TerminalSession screen(testing_support::kQuellox, testing_support::terminalOptionsWith(conference.arguments()));
  ASSERT_EQ(screen.waitForExit(), 0) << screen.screenText();
  EXPECT_EQ(rowsFrom(screen, kFirstRowBelowBanner, 4),
            (std::vector<std::string>{kProgressRows[0], kProgressRows[1], kProgressRows[2], ""}))
      << screen.screenText();
  for (int row = kFirstRowBelowBanner; row < kFirstRowBelowBanner + 3; ++row) {
    EXPECT_EQ(screen.foreground(row, 1), kDarkGrey);
    EXPECT_EQ(screen.foreground(row, 24), kDarkGrey);
  }
}

// The colour under the cursor is read from the console, as DOS read it
// from the screen: the first clearing is in it, and the console has it
// again at the end, however the run ends.
struct Ending {
  const char* name;
  bool withUsers;
  int lastRowBelowBanner;  // of the program's own text
};

class WineConsoleColours : public testing::TestWithParam<Ending> {};

TEST_P(WineConsoleColours, TheFirstClearingIsInTheColourUnderTheCursorWhichTheConsoleHasAgainAtTheEnd) {
  Conference conference;
  if (!GetParam().withUsers) {
    testing_support::removeFile(conference.conferenceUserFile());
  }
  const std::vector<std::string> arguments = GetParam().lastRowBelowBanner > 0 ? conference.arguments()
                                                                               : std::vector<std::string>{};
  TerminalSession screen(std::string(kCommandShell), inWhiteOnBlue(arguments));
  screen.waitForExit();  // the shell's exit code, not the program's
  const int lastRow = kBannerRows + std::max(1, GetParam().lastRowBelowBanner);
  EXPECT_NE(screen.row(lastRow), "") << screen.screenText();
  EXPECT_EQ(screen.foreground(kBannerRows + 1, 79), kWhite) << screen.screenText();
  EXPECT_EQ(screen.background(kBannerRows + 1, 79), kBlue);
  EXPECT_EQ(screen.background(screen.rows(), 1), kBlue);
  const int prompt = screen.rowShowing(kPrompt);
  ASSERT_GT(prompt, lastRow) << screen.screenText();
  EXPECT_EQ(screen.foreground(prompt, 1), kWhite);
  EXPECT_EQ(screen.background(prompt, 1), kBlue);
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, WineConsoleColours,
                         testing::Values(Ending{"Normal", true, 3}, Ending{"Usage", true, 0},
                                         Ending{"RuntimeError", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The break key while the run waits on the held bulletin, in its users
// phase or, with fewer users, in its footer: the phase finishes, then "^C"
// and 255.
struct HeldPhase {
  const char* name;
  int users;
  std::vector<std::string> rows;  // below the banner
};

class WineConsoleBreak : public testing::TestWithParam<HeldPhase> {};

TEST_P(WineConsoleBreak, EndsTheRunAfterThePhaseWhereWineEchoesTheTypedCaretC) {
  const Conference conference(std::vector<fixtures::UserEntry>(GetParam().users, {"Caller", "Somewhere", 1, 2, 3}));
  const FifoBulletin bulletin(conference.bulletin(), kHeld);
  TerminalSession screen(testing_support::kQuellox, testing_support::terminalOptionsWith(conference.arguments()));
  const std::string& phase = GetParam().rows.back();
  ASSERT_TRUE(screen.waitForText(phase.substr(0, phase.find('^')))) << screen.screenText();
  screen.type("\x03");
  ASSERT_TRUE(screen.waitForText("^C")) << screen.screenText();
  bulletin.drain();
  EXPECT_EQ(screen.waitForExit(), 255);
  std::vector<std::string> expected = GetParam().rows;
  expected.insert(expected.end(), {"^C", ""});
  EXPECT_EQ(rowsFrom(screen, kFirstRowBelowBanner, static_cast<int>(expected.size())), expected)
      << screen.screenText();
}

// 2000 user lines overfill the pipe many times; 40 fill it only with the
// footer.
INSTANTIATE_TEST_SUITE_P(
    HeldPhases, WineConsoleBreak,
    testing::Values(HeldPhase{"Users", 2000, {kProgressRows[0], "Processing Users....^CDone"}},
                    HeldPhase{"Bottom", 40, {kProgressRows[0], kProgressRows[1], "Processing Bottom...^CDone"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
