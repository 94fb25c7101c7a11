// The night's log on a terminal, as a sysop who runs it by hand sees it:
// each conference's progress redrawn in one row, then its final line; a
// failure stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "night_board.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::NightBoard;

TEST(NightTerminal, ShowsEachConferencesFinalLineAndTheFailuresAndNoProgressLeft) {
  NightBoard board({"o/t_utils", "broken", "games"});
  std::filesystem::remove(board.conference(1).mainUserFile());
  testing_support::writeFile(board.bulletin(1), "last night's\r\n");
  testing_support::TerminalOptions options = testing_support::terminalOptionsWith({"--config", board.configFile()});
  options.columns = 250;  // so that no line wraps into a second row
  testing_support::FinishedTerminalRun run(NightBoard::nightly(), options);
  EXPECT_EQ(run.exitCode, 1) << run.screen.screenText();

  std::vector<std::string> rows = run.screen.everyRowShown();
  while (!rows.empty() && rows.back().empty()) {
    rows.pop_back();
  }
  const std::vector<std::regex> expected{
      std::regex(R"(\S+ o/t_utils: 5 of 5 outputs written, 2 users in \d+\.\d s)"),
      std::regex(R"(\S+ broken: bulletin \S+: opening users\.dat in .* \(Runtime error 002 at 0002:0003\))"
                 R"(; the old file stays)"),
      std::regex(R"(\S+ broken: its exports and lists are not written: .*)"),
      std::regex(R"(\S+ broken: 0 of 5 outputs written in \d+\.\d s)"),
      std::regex(R"(\S+ games: 5 of 5 outputs written, 2 users in \d+\.\d s)"),
      std::regex(R"(\S+ board page \S+index\.html: 3 conferences in \d+\.\d s)"),
      std::regex(R"(\S+ night: 2 of 3 conferences written in \d+\.\d s; failed: broken)"),
  };
  ASSERT_EQ(rows.size(), expected.size()) << run.screen.screenText();
  for (std::size_t at = 0; at < rows.size(); ++at) {
    EXPECT_TRUE(std::regex_match(rows[at], expected[at])) << rows[at];
  }
}

}  // namespace
