// Files in other dialects than @X on a terminal, read back through libvterm:
// drawn on a caller's screen first, each row shown in its colours.
#include <gtest/gtest.h>

#include <ostream>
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
using testing_support::TerminalSession;

FinishedTerminalRun viewerOn(std::vector<std::string> arguments) {
  TerminalOptions options;
  options.arguments = std::move(arguments);
  options.rows = 25;
  options.columns = 80;
  options.standardErrorApart = true;
  return FinishedTerminalRun(testing_support::kViewer, options);
}

// Three rows in a dialect: "<name> one" in yellow, then "<name> two" and
// "<name> three" in light grey, each ended by CR LF; named so that the
// viewer tells the dialect by name and bytes.
struct DialectFile {
  std::string dialect;  // as --from names it
  std::string fileName;
  std::string bytes;
};

void PrintTo(const DialectFile& file, std::ostream* out) { *out << file.dialect; }

std::vector<DialectFile> threeRowFiles() {
  return {
      {"pcb", "a.pcb", "@X0Epcb one\r\n@X07pcb two\r\npcb three\r\n"},
      {"wildcat", "a.bbs", "@0E@wildcat one\r\n@07@wildcat two\r\nwildcat three\r\n"},
      {"ctrla", "a.msg", "\x01Y\x01Hctrla one\r\n\x01Nctrla two\r\nctrla three\r\n"},
      {"pipe", "a.asc", "|14pipe one\r\n|07pipe two\r\npipe three\r\n"},
      {"mystic", "a.asc", "|14mystic one\r\n|07mystic two\r\nmystic three\r\n"},
      {"wwiv", "a.msg", "|14wwiv one\r\n|7wwiv two\r\n\x03" "0wwiv three\r\n"},
      {"avatar", "a.avt", "\x16\x01\x0e" "avatar one\r\n\x16\x01\x07" "avatar two\r\navatar three\r\n"},
      {"ansi", "a.ans", "\x1b[1;33mansi one\r\n\x1b[0mansi two\r\nansi three\r\n"},
      {"ansi-utf8", "a.ans",
       "\x1b[1;33mansi-utf8 one \xe2\x99\xa5\r\n\x1b[0mansi-utf8 two\r\nansi-utf8 three\r\n"},
  };
}

std::vector<std::string> rowsOf(const DialectFile& file) {
  const std::string last = file.dialect == "ansi-utf8" ? " \u2665" : "";
  return {file.dialect + " one" + last, file.dialect + " two", file.dialect + " three"};
}

class ThreeRowFile : public testing::TestWithParam<DialectFile> {};

TEST_P(ThreeRowFile, ShowsEachRowOnce) {
  const TempDir dir;
  const std::string file = dir / GetParam().fileName;
  testing_support::writeFile(file, GetParam().bytes);
  const FinishedTerminalRun run = viewerOn({"--from", GetParam().dialect, file});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  EXPECT_EQ(run.screen.everyRowShown(), rowsOf(GetParam())) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(1, 1), kYellow) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(2, 1), kLightGrey) << run.screen.screenText();
}

INSTANTIATE_TEST_SUITE_P(EveryDialect, ThreeRowFile, testing::ValuesIn(threeRowFiles()),
                         [](const testing::TestParamInfo<DialectFile>& info) {
                           std::string name = info.param.dialect;
                           std::erase(name, '-');
                           return name;
                         });

// Two files one after another, each told by its own name and bytes.
class TwoFiles : public testing::TestWithParam<std::pair<DialectFile, DialectFile>> {};

TEST_P(TwoFiles, ShowEachInItsOwnDialect) {
  const auto& [first, second] = GetParam();
  const TempDir dir;
  testing_support::writeFile(dir / ("1" + first.fileName), first.bytes);
  testing_support::writeFile(dir / ("2" + second.fileName), second.bytes);
  const FinishedTerminalRun run = viewerOn({dir / ("1" + first.fileName), dir / ("2" + second.fileName)});
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  std::vector<std::string> expected = rowsOf(first);
  const std::vector<std::string> secondRows = rowsOf(second);
  expected.insert(expected.end(), secondRows.begin(), secondRows.end());
  EXPECT_EQ(run.screen.everyRowShown(), expected) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(1, 1), kYellow) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(4, 1), kYellow) << run.screen.screenText();
  EXPECT_EQ(run.screen.foreground(5, 1), kLightGrey) << run.screen.screenText();
}

// Every pair of the dialects told by name and bytes, in both orders, and
// each after one of its own.
std::vector<std::pair<DialectFile, DialectFile>> pairsOfFiles() {
  std::vector<DialectFile> told;
  for (const DialectFile& file : threeRowFiles()) {
    if (file.dialect != "mystic") {  // read as pipe codes by its name
      told.push_back(file);
    }
  }
  std::vector<std::pair<DialectFile, DialectFile>> pairs;
  for (const DialectFile& first : told) {
    for (const DialectFile& second : told) {
      pairs.emplace_back(first, second);
    }
  }
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(EveryPairOfDialects, TwoFiles, testing::ValuesIn(pairsOfFiles()),
                         [](const testing::TestParamInfo<std::pair<DialectFile, DialectFile>>& info) {
                           std::string name = info.param.first.dialect + "Then" + info.param.second.dialect;
                           std::erase(name, '-');
                           return name;
                         });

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
