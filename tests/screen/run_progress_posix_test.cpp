#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/fifo_bulletin.h"
#include "support/manual.h"
#include "support/programs.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using namespace testing_support::palette;
using testing_support::terminalOptionsWith;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

constexpr int kFirstRowBelowBanner = 11;
const std::vector<std::string> kProgressRows{
    "Processing Header...Done",
    "Processing Users....Done",
    "Processing Bottom...Done",
};
const std::regex kReportForm("Runtime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.");

TerminalOptions withStandardOutputIn(std::vector<std::string> arguments, std::string standardOutputFile) {
  TerminalOptions options = terminalOptionsWith(std::move(arguments));
  options.standardOutputFile = std::move(standardOutputFile);
  return options;
}

std::vector<std::string> rowsBelowBanner(const TerminalSession& screen, int count) {
  std::vector<std::string> rows;
  for (int row = kFirstRowBelowBanner; row < kFirstRowBelowBanner + count; ++row) {
    rows.push_back(screen.row(row));
  }
  return rows;
}

/// users.cnf for a few ordinary users.
std::string fewUsers() {
  return fixtures::encodeConference({
      {"Mira Kell", "Tampere", 3, 812, 44},
      {"Dark Lotus", "Lahti", 0, 0, 7},
      {"Jaska", "Oulu", 12, 4096, 310},
  });
}

// Enough users that their lines overfill the held bulletin's pipe many times.
std::string manyUsers() {
  std::vector<fixtures::UserEntry> entries;
  for (int i = 0; i < 2000; ++i) {
    entries.push_back({"Caller " + std::to_string(i), "Somewhere", i % 7, i * 3, i % 50});
  }
  return fixtures::encodeConference(entries);
}

// The bulletin as a FIFO with a small pipe: the program's writes wait once
// it is full, so the users phase is still under way, and cannot end, until
// the test drains it.
constexpr testing_support::FifoBulletin::Held kHeld{4096};

TEST(Progress, ANormalRunShowsExactlyTheThreePhasesBelowTheBanner) {
  const testing_support::Conference conference(fewUsers());
  std::vector<std::string> fiveArguments = conference.arguments();
  fiveArguments.emplace_back("ignored");
  for (const auto& arguments : {conference.arguments(), fiveArguments}) {
    SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
    TerminalSession screen(testing_support::kQuellox, terminalOptionsWith(arguments));
    EXPECT_EQ(screen.waitForExit(), 0);
    EXPECT_EQ(rowsBelowBanner(screen, 4), (std::vector<std::string>{kProgressRows[0], kProgressRows[1],
                                                                     kProgressRows[2], ""}))
        << screen.screenText();
    for (int row = kFirstRowBelowBanner; row < kFirstRowBelowBanner + 3; ++row) {
      EXPECT_EQ(screen.foreground(row, 1), kDarkGrey);
      EXPECT_EQ(screen.foreground(row, 24), kDarkGrey);
    }
    EXPECT_TRUE(fileExists(conference.bulletin()));
  }
}

TEST(Progress, AFailureInOpeningTheFilesPutsTheReportOnTheRowBelowTheBanner) {
  QUELLOX_NEEDS_MAN();
  const testing_support::Conference conference(fewUsers());
  testing_support::removeFile(conference.conferenceUserFile());
  TerminalSession screen(testing_support::kQuellox, terminalOptionsWith(conference.arguments()));
  EXPECT_EQ(screen.waitForExit(), 2);
  EXPECT_EQ(screen.row(kFirstRowBelowBanner) + "\r\n",
            testing_support::reportInManual(2, CheckPlace::openConferenceUserFile))
      << screen.screenText();
  EXPECT_EQ(screen.row(kFirstRowBelowBanner + 1), "");
  EXPECT_FALSE(fileExists(conference.bulletin()));
}

TEST(Progress, RedirectedStandardOutputTakesTheReportAloneWhileTheScreenShowsTheRest) {
  struct Case {
    std::string name;
    std::string conferenceUsers;
    int exitCode;
    std::vector<std::string> screenRows;  // from the row below the banner
    std::string report;                   // the error number in the report, or none
  };
  const std::string oneAndAHalfRecords = fewUsers().substr(0, fixtures::kRecordSize * 3 / 2);
  const Case cases[] = {
      {"normal run", fewUsers(), 0, {kProgressRows[0], kProgressRows[1], kProgressRows[2], ""}, ""},
      {"record cut short", oneAndAHalfRecords, 100, {kProgressRows[0], "Processing Users....", ""}, "100"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const testing_support::Conference conference(each.conferenceUsers);
    const std::string standardOutput = conference.directory() / "stdout.txt";
    TerminalSession screen(testing_support::kQuellox, withStandardOutputIn(conference.arguments(), standardOutput));
    EXPECT_EQ(screen.waitForExit(), each.exitCode);
    EXPECT_EQ(screen.row(10), "+" + std::string(77, '-') + "+");
    EXPECT_EQ(rowsBelowBanner(screen, static_cast<int>(each.screenRows.size())), each.screenRows)
        << screen.screenText();
    const std::string written = readFile(standardOutput);
    if (each.report.empty()) {
      EXPECT_EQ(written, "");
    } else {
      std::smatch report;
      ASSERT_TRUE(written.ends_with("\r\n")) << written;
      const std::string line = written.substr(0, written.size() - 2);
      ASSERT_TRUE(std::regex_match(line, report, kReportForm)) << written;
      EXPECT_EQ(report[1], each.report);
    }
  }
}

TEST(BreakKey, DuringTheUsersPhaseLetsItFinishThenShowsCaretCAndEndsWith255) {
  const testing_support::Conference conference(manyUsers());
  const testing_support::FifoBulletin bulletin(conference.bulletin(), kHeld);
  const std::string standardOutput = conference.directory() / "stdout.txt";
  TerminalSession screen(testing_support::kQuellox, withStandardOutputIn(conference.arguments(), standardOutput));
  ASSERT_TRUE(screen.waitForText("Processing Users....")) << screen.screenText();
  // The break key, then a command typed ahead; once the driver holds the
  // command, it has turned the break key into SIGINT.
  screen.type("\x03" "dir\r");
  ASSERT_TRUE(screen.waitForWaitingInput(4));
  bulletin.drain();
  EXPECT_EQ(screen.waitForExit(), 255);
  EXPECT_EQ(rowsBelowBanner(screen, 4), (std::vector<std::string>{kProgressRows[0], kProgressRows[1], "^C", ""}))
      << screen.screenText();
  EXPECT_EQ(screen.screenText().find("Processing Bottom"), std::string::npos);
  EXPECT_EQ(screen.screenText().find("dir"), std::string::npos) << "typed keys are not shown";
  EXPECT_EQ(screen.keysLeftAtExit(), 0) << "keys typed ahead are discarded by the break";
  EXPECT_EQ(readFile(standardOutput), "");
}

TEST(BreakKey, KeysTypedDuringARunAreNotShownAndStayForTheShell) {
  const testing_support::Conference conference(manyUsers());
  const testing_support::FifoBulletin bulletin(conference.bulletin(), kHeld);
  TerminalSession screen(testing_support::kQuellox, terminalOptionsWith(conference.arguments()));
  ASSERT_TRUE(screen.waitForText("Processing Users....")) << screen.screenText();
  screen.type("dir\r");
  ASSERT_TRUE(screen.waitForWaitingInput(4));
  bulletin.drain();
  EXPECT_EQ(screen.waitForExit(), 0);
  EXPECT_EQ(rowsBelowBanner(screen, 4), (std::vector<std::string>{kProgressRows[0], kProgressRows[1],
                                                                   kProgressRows[2], ""}))
      << screen.screenText();
  EXPECT_EQ(screen.screenText().find("dir"), std::string::npos) << screen.screenText();
  EXPECT_EQ(screen.keysLeftAtExit(), 4);
}

TEST(BreakKey, DuringTheBannerEndsTheRunAfterTheLineBeingWritten) {
  const testing_support::Conference conference(fewUsers());
  for (const auto& arguments : {std::vector<std::string>{}, conference.arguments()}) {
    SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
    // With the terminal's output held, the program's first write waits, so
    // the break comes before the banner's first line is out.
    TerminalOptions options = terminalOptionsWith(arguments);
    options.outputHeld = true;
    TerminalSession screen(testing_support::kQuellox, options);
    ASSERT_TRUE(screen.waitUntilCatching(SIGINT));
    screen.sendSignal(SIGINT);
    screen.releaseOutput();
    EXPECT_EQ(screen.waitForExit(), 255);
    EXPECT_NE(screen.row(1), "");
    EXPECT_EQ(screen.row(2), "^C") << screen.screenText();
    EXPECT_EQ(screen.row(3), "");
    EXPECT_FALSE(fileExists(conference.bulletin()));
  }
}

}  // namespace
