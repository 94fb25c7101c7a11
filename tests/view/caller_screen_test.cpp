#include "screen/caller_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "screen_rows.h"

namespace {

using namespace std::string_literals;
using view::kScreenColumns;
using view::ScreenRow;

// The rows the file makes, each as the bytes of its cells.
std::vector<ScreenRow> screenOf(std::string_view file) {
  return testing_support::screenOf(dialects::Dialect::pcb, file);
}

using testing_support::textOf;

struct RowsCase {
  std::string name;
  std::string file;
  std::vector<std::string> rows;
};

void PrintTo(const RowsCase& rowsCase, std::ostream* out) { *out << rowsCase.name; }

class CallerScreenRows : public testing::TestWithParam<RowsCase> {};

TEST_P(CallerScreenRows, FollowTheDisplayRules) {
  const auto rows = screenOf(GetParam().file);
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(textOf(row));
  }
  EXPECT_EQ(texts, GetParam().rows);
}

const std::string kFullRow(kScreenColumns, '=');

INSTANTIATE_TEST_SUITE_P(
    DisplayRules, CallerScreenRows,
    testing::Values(
        RowsCase{"BackspaceMovesLeftWithoutErasing", "abc\b\bX", {"aXc"}},
        RowsCase{"BackspaceStopsAtTheFirstColumn", "\b\bab\b\b\bX", {"Xb"}},
        RowsCase{"ACutNameIsOverwritten", "Maximilian Rosewater\b\b\b Lakeside", {"Maximilian Rosewa Lakeside"}},
        RowsCase{"CarriageReturn", "abcdef\rXY", {"XYcdef"}},
        RowsCase{"ALoneLineFeedKeepsTheColumn", "ab\ncd\r\nef", {"ab", "  cd", "ef"}},
        RowsCase{"AWriteInColumn80MovesOnAtOnce", kFullRow + "=====", {kFullRow, "====="}},
        RowsCase{"ALineOf80AndALineEndLeaveAnEmptyRow", kFullRow + "\r\nnext", {kFullRow, "", "next"}},
        RowsCase{"ALineOf80AtTheEndIsOneRow", kFullRow, {kFullRow}},
        RowsCase{"ABackspaceAfterColumn80StaysOnTheNewRow", kFullRow + "\bX", {kFullRow, "X"}},
        RowsCase{"AFinalLineEndMakesNoRow", "a\r\n", {"a"}},
        RowsCase{"EmptyLinesAreRows", "a\r\n\r\n\r\nb", {"a", "", "", "b"}},
        RowsCase{"ClsAtTheStartMakesNoRow", "@CLS@a", {"a"}},
        RowsCase{"ClsStartsTheNextPageOnARowOfItsOwn", "one@CLS@two\r\n@CLS@three", {"one", "two", "three"}},
        RowsCase{"OtherAtTextIsShownAsItStands", "@USER@ @X1G @x07 @cls@", {"@USER@ @X1G @x07 @cls@"}},
        RowsCase{"ColourCodesTakeNoColumn", "@X1Ea@X07b", {"ab"}},
        RowsCase{"ControlBytesAreGlyphs", "\x01\x07\x1b\x00!"s, {"\x01\x07\x1b\x00!"s}},
        RowsCase{"NothingMakesNoRows", "", {}}),
    [](const testing::TestParamInfo<RowsCase>& info) { return info.param.name; });

TEST(CallerScreen, EachCellKeepsTheColourItWasWrittenIn) {
  const auto rows = screenOf("@X1Eab@X07\bc@X8Fd");
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0][0], (view::ScreenCell{'a', 0x1E}));
  EXPECT_EQ(rows[0][1], (view::ScreenCell{'c', 0x07}));
  EXPECT_EQ(rows[0][2], (view::ScreenCell{'d', 0x8F}));
  EXPECT_EQ(rows[0][3], (view::ScreenCell{' ', 0x07}));
}

TEST(CallerScreen, ClsBlanksTheNewPageInTheCurrentColours) {
  const auto rows = screenOf("old\r\n@X1F@CLS@a\r\n\r\nb");
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0][3], (view::ScreenCell{' ', 0x07}));
  EXPECT_EQ(rows[1][1], (view::ScreenCell{' ', 0x1F}));
  EXPECT_EQ(rows[2][kScreenColumns - 1], (view::ScreenCell{' ', 0x1F}));
}

}  // namespace
