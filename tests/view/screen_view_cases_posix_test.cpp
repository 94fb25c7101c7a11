// The screen cases of tests/screen_cases/views.test: quellox-view on a
// pseudo-terminal, read back through libvterm, every row it shows compared
// (so that a row shown twice fails), and the colours of the cells named.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/programs.h"
#include "support/screen_cases.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::FinishedTerminalRun;
using testing_support::ScreenCase;
using testing_support::ScreenColour;
using testing_support::TempDir;
using testing_support::TerminalOptions;
using namespace testing_support::palette;

FinishedTerminalRun viewerOn(std::vector<std::string> arguments) {
  TerminalOptions options;
  options.arguments = std::move(arguments);
  options.rows = 25;
  options.columns = 80;
  options.standardErrorApart = true;
  return FinishedTerminalRun(testing_support::kViewer, options);
}

ScreenColour colourNamed(const std::string& name) {
  namespace palette = testing_support::palette;
  if (name == "yellow") {
    return palette::kYellow;
  }
  EXPECT_EQ(name, "light-grey") << "a colour the runner does not know";
  return palette::kLightGrey;
}

// The colours a case names, its rows moved down by `rowsAbove`.
void expectForegrounds(const FinishedTerminalRun& run, const ScreenCase& screenCase, int rowsAbove) {
  for (const testing_support::ForegroundCheck& check : screenCase.foregrounds) {
    EXPECT_EQ(run.screen.foreground(check.row + rowsAbove, check.column), colourNamed(check.colour))
        << screenCase.place << ": row " << check.row + rowsAbove << ", column " << check.column << "\n"
        << run.screen.screenText();
  }
}

std::vector<ScreenCase> viewCases() { return testing_support::screenCasesOf("views"); }

class ViewCases : public testing::TestWithParam<ScreenCase> {};

TEST_P(ViewCases, ShowEachRowOnce) {
  const ScreenCase& screenCase = GetParam();
  ASSERT_FALSE(screenCase.problem) << *screenCase.problem;
  ASSERT_TRUE(screenCase.onTerminal) << screenCase.place;
  const TempDir dir;
  const std::string file = dir / screenCase.fileName;
  testing_support::writeFile(file, screenCase.bytes);
  std::vector<std::string> arguments;
  if (screenCase.from) {
    arguments = {"--from", *screenCase.from};
  }
  arguments.push_back(file);
  const FinishedTerminalRun run = viewerOn(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  EXPECT_EQ(run.screen.everyRowShown(), screenCase.rows) << screenCase.place << "\n" << run.screen.screenText();
  expectForegrounds(run, screenCase, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDialect, ViewCases, testing::ValuesIn(viewCases()),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// Two files one after another, each told by its own name and bytes: the
// rows of both, each file's in its colours.
class TwoFiles : public testing::TestWithParam<std::pair<ScreenCase, ScreenCase>> {};

TEST_P(TwoFiles, ShowEachInItsOwnDialect) {
  const auto& [first, second] = GetParam();
  const TempDir dir;
  testing_support::writeFile(dir / ("1" + first.fileName), first.bytes);
  testing_support::writeFile(dir / ("2" + second.fileName), second.bytes);
  const FinishedTerminalRun run = viewerOn({dir / ("1" + first.fileName), dir / ("2" + second.fileName)});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  std::vector<std::string> expected = first.rows;
  expected.insert(expected.end(), second.rows.begin(), second.rows.end());
  EXPECT_EQ(run.screen.everyRowShown(), expected) << run.screen.screenText();
  expectForegrounds(run, first, 0);
  expectForegrounds(run, second, static_cast<int>(first.rows.size()));
}

// Every pair of the cases that their name and bytes tell apart, in both
// orders, and each after one of its own.
std::vector<std::pair<ScreenCase, ScreenCase>> pairsOfCases() {
  std::vector<ScreenCase> told;
  for (const ScreenCase& screenCase : viewCases()) {
    if (!screenCase.toldAs) {
      told.push_back(screenCase);
    }
  }
  std::vector<std::pair<ScreenCase, ScreenCase>> pairs;
  for (const ScreenCase& first : told) {
    for (const ScreenCase& second : told) {
      pairs.emplace_back(first, second);
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(EveryPairOfDialects, TwoFiles, testing::ValuesIn(pairsOfCases()),
                         [](const testing::TestParamInfo<std::pair<ScreenCase, ScreenCase>>& info) {
                           return info.param.first.name + "Then" + info.param.second.name;
                         });

// What a list of rows cannot say: an ANSI file's cursor moves back up, and
// its background colour.
TEST(AnsiView, ShowsItsCursorMovesAndColours) {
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

}  // namespace
