#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::ScreenColour;
using namespace testing_support::palette;
using testing_support::ScreenPosition;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

constexpr int kBannerRows = 10;

constexpr std::string_view kUsageLine = "Usage  : Quellox [confname] [confpath] [datapath] [pcbfile]";
constexpr std::string_view kExampleLine =
    "Example: Quellox o/t_utils c:\\bbs\\conf1 c:\\bbs\\data c:\\bbs\\bulls1\\bull1.pcb";
constexpr std::string_view kLogoCharacters = " /\\_|";

// What an earlier program left on the screen: text in white on blue, and
// that colour still set.
const std::string kEarlierScreen = [] {
  std::string bytes = "\x1b[97;44m";
  for (int row = 0; row < 30; ++row) {
    bytes += "C:\\BBS> earlier output in white on blue\r\n";
  }
  return bytes;
}();

bool isLogo(std::string_view shown) { return shown.find_first_not_of(kLogoCharacters) == std::string_view::npos; }

// The program with `arguments` on a fresh terminal, run to its end.
struct FinishedRun : testing_support::FinishedTerminalRun {
  explicit FinishedRun(std::vector<std::string> arguments, int columns = 80)
      : FinishedTerminalRun(testing_support::kQuellox, optionsFor(std::move(arguments), columns)) {}

  static TerminalOptions optionsFor(std::vector<std::string> arguments, int columns) {
    TerminalOptions options;
    options.arguments = std::move(arguments);
    options.columns = columns;
    options.earlierOutput = kEarlierScreen;
    return options;
  }
};

// A logo row: blanks up to `logoFrom`, the logo up to `logoTo` (both ends
// drawn), then the rest of the line.
struct LogoRow {
  int row;
  int logoFrom;
  int logoTo;
  std::string_view rest;
};

TEST(Banner, LogoRowsKeepTheirColumnsAndTheTaglinesStartInColumn43) {
  const FinishedRun run({});
  const LogoRow rows[] = {
      {1, 38, 43, ""},
      {2, 38, 43, ""},
      {3, 7, 42, ""},
      {4, 7, 42, ""},
      {5, 8, 42, " -*- Zelk Proudly Presents -*-"},
      {6, 7, 42, " -*- We Rule The O/T Scene! -*-"},
      {7, 6, 42, " -*- Orvane Teleris Utilitys -*-"},
  };
  for (const LogoRow& expected : rows) {
    SCOPED_TRACE("row " + std::to_string(expected.row));
    const std::string shown = run.screen.row(expected.row);
    EXPECT_EQ(shown.size(), expected.logoTo + expected.rest.size());
    EXPECT_EQ(shown.find_first_not_of(' ') + 1, static_cast<std::size_t>(expected.logoFrom));
    EXPECT_NE(run.screen.character(expected.row, expected.logoTo), " ");
    EXPECT_TRUE(isLogo(run.screen.shown(expected.row, 1, expected.logoTo)));
    EXPECT_EQ(run.screen.shown(expected.row, expected.logoTo + 1, static_cast<int>(shown.size())), expected.rest);
  }
}

TEST(Banner, RuleCreditAndClosingRuleStandInTheirColumns) {
  const FinishedRun run({});
  const std::string rule = run.screen.row(8);
  ASSERT_EQ(rule.size(), 79U) << run.screen.screenText();
  EXPECT_EQ(rule.substr(0, 4), "+---");
  const std::string foot = rule.substr(4, 9);
  EXPECT_NE(foot[0], ' ');
  EXPECT_EQ(foot[8], '|');
  EXPECT_TRUE(isLogo(foot)) << foot;
  const std::string artistsTag = rule.substr(13, 3);
  EXPECT_EQ(artistsTag.find_first_of(" -"), std::string::npos) << artistsTag;
  EXPECT_EQ(rule.substr(16), std::string(62, '-') + "+");

  const std::string credits = run.screen.row(9);
  ASSERT_EQ(credits.size(), 73U) << run.screen.screenText();
  EXPECT_EQ(credits.substr(0, 36), "      Orvane Teleris  Quellox v1.0  ");
  const std::string credit = credits.substr(36);
  EXPECT_NE(credit.front(), ' ');
  EXPECT_NE(credit.find("Door"), std::string::npos) << credit;
  EXPECT_NE(credit.find("Ossi Varjola"), std::string::npos) << credit;
  EXPECT_NE(credit.find("Zelk"), std::string::npos) << credit;
  EXPECT_TRUE(std::regex_search(credit, std::regex("\\b19[89][0-9]\\b"))) << credit;

  EXPECT_EQ(run.screen.row(10), "+" + std::string(77, '-') + "+");
}

TEST(Banner, IsLightGreyOnBlackWhileTheRestOfTheScreenKeepsTheClearingsColours) {
  const FinishedRun run({});
  for (int row = 1; row <= run.screen.rows(); ++row) {
    const int written = static_cast<int>(run.screen.row(row).size());
    const ScreenColour ink = row <= kBannerRows ? kLightGrey : kDarkGrey;
    for (int column = 1; column <= run.screen.columns(); ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
      const bool isText = column <= written;
      ASSERT_EQ(run.screen.foreground(row, column), isText ? ink : kTerminalDefault);
      ASSERT_EQ(run.screen.background(row, column), isText ? kBlack : kTerminalDefault);
      ASSERT_FALSE(run.screen.blinking(row, column));
    }
  }
}

TEST(Usage, FollowsTheBannerInDarkGreyWithBothColonsInColumn8) {
  const FinishedRun run({});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.screen.row(11), kUsageLine);
  EXPECT_EQ(run.screen.row(12), kExampleLine);
  EXPECT_EQ(run.screen.character(11, 8), ":");
  EXPECT_EQ(run.screen.character(12, 8), ":");
  EXPECT_EQ(run.screen.foreground(11, 1), kDarkGrey);
  EXPECT_EQ(run.screen.cursor(), (ScreenPosition{13, 1}));
}

TEST(Usage, ShownForZeroToThreeArgumentsWithoutTouchingAFile) {
  const testing_support::Conference conference;
  const std::vector<std::string> all = conference.arguments();
  for (std::size_t count = 0; count < all.size(); ++count) {
    SCOPED_TRACE(std::to_string(count) + " arguments");
    const FinishedRun run({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.screen.row(10), "+" + std::string(77, '-') + "+");
    EXPECT_EQ(run.screen.row(11), kUsageLine);
    EXPECT_EQ(run.screen.row(12), kExampleLine);
    EXPECT_EQ(run.screen.row(13), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(conference.directory().path()), {}), 2);
  }
}

// How DOS lays a line out on a screen `width` columns wide: it runs on into
// the next row, and one that fills its last row leaves an empty row after
// its line end.
std::vector<std::string> rowsOf(const std::string& line, int width) {
  std::vector<std::string> rows;
  const auto step = static_cast<std::size_t>(width);
  for (std::size_t from = 0; from < line.size(); from += step) {
    std::string row = line.substr(from, step);
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(std::move(row));
  }
  if (line.empty() || line.size() % step == 0) {
    rows.emplace_back();
  }
  return rows;
}

TEST(ScreenWidth, LongLinesRunOnAndAFullRowLeavesAnEmptyOneAfterItsLineEnd) {
  const std::vector<std::string> lines = [] {
    const FinishedRun wide({});
    std::vector<std::string> rows;
    for (int row = 1; row <= kBannerRows + 2; ++row) {
      rows.push_back(wide.screen.row(row));
    }
    return rows;
  }();
  struct Case {
    int columns;
    std::vector<int> emptyRows;
  };
  const Case cases[] = {
      {40, {}},       // the banner and usage run on into the next row
      {79, {9, 12}},  // the two 79-character rules fill their rows
      {80, {}},       // no line is wider than 79 characters
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::to_string(each.columns) + " columns");
    const FinishedRun run({}, each.columns);
    std::vector<std::string> expected;
    for (const std::string& line : lines) {
      for (std::string& row : rowsOf(line, each.columns)) {
        expected.push_back(std::move(row));
      }
    }
    ASSERT_LE(expected.size(), static_cast<std::size_t>(run.screen.rows()));
    for (std::size_t row = 1; row <= expected.size(); ++row) {
      EXPECT_EQ(run.screen.row(static_cast<int>(row)), expected[row - 1]) << "row " << row;
    }
    for (const int row : each.emptyRows) {
      EXPECT_EQ(run.screen.row(row), "") << "row " << row;
    }
    EXPECT_EQ(run.screen.cursor(), (ScreenPosition{static_cast<int>(expected.size()) + 1, 1}));
  }
}

TEST(LogConsole, GetsTheScreensTextWithoutEscapeSequences) {
  const FinishedRun onTerminal({});
  std::string screenLines;
  for (int row = 1; row <= kBannerRows + 2; ++row) {
    screenLines += onTerminal.screen.row(row) + "\n";
  }
  const auto logged = testing_support::runProgram(testing_support::kQuellox, {});
  EXPECT_EQ(logged.exitCode, 0);
  EXPECT_EQ(logged.standardError, screenLines);
  EXPECT_EQ(logged.standardError.find_first_of("\x1b\r"), std::string::npos);
  EXPECT_EQ(logged.standardOutput, "");
}

}  // namespace
