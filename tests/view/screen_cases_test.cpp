// The screen cases of tests/screen_cases: each file read on a caller's
// screen, by its dialect's definition or as a host reads it, and every row
// it shows compared, so that a row too many (one shown twice) fails.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/screen_cases.h"

namespace {

using testing_support::ScreenCase;

class ScreenCases : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenCases, ShowEveryRowTheCaseSays) {
  const ScreenCase& screenCase = GetParam();
  ASSERT_FALSE(screenCase.problem) << *screenCase.problem;
  for (const bool byteAtATime : {false, true}) {
    SCOPED_TRACE(screenCase.place + (byteAtATime ? ", a byte at a time" : ", whole"));
    const testing_support::CaseScreen screen = testing_support::screenOfCase(screenCase, byteAtATime);
    EXPECT_EQ(testing_support::textsOf(screen.rows), screenCase.rows);
    for (const testing_support::CellCheck& cell : screenCase.cells) {
      ASSERT_LT(static_cast<std::size_t>(cell.row), screen.rows.size());
      EXPECT_EQ(screen.rows[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)], cell.cell)
          << "row " << cell.row << ", column " << cell.column;
    }
    EXPECT_EQ(screen.bit7, screenCase.bit7);
    EXPECT_EQ(screen.failed, screenCase.fails);
  }
}

std::string nameOf(const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(DisplayRules, ScreenCases, testing::ValuesIn(testing_support::screenCasesOf("display_rules")),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Readers, ScreenCases, testing::ValuesIn(testing_support::screenCasesOf("dialects")), nameOf);
INSTANTIATE_TEST_SUITE_P(Hosts, ScreenCases, testing::ValuesIn(testing_support::screenCasesOf("hosts")), nameOf);

// The format itself: a line it does not know fails its case, and each
// kind of string reads as the bytes it stands for.
TEST(ScreenCaseFormat, ReadsItsStringsAndRefusesWhatItDoesNotKnow) {
  const auto cases = testing_support::parseScreenCases(
      "CASE A\nPUSH \"\\e[\\x41\" \"=\" * 3 \"\\\\\\\"\"\nROWS\n  \"x\"\n  \"\"\n?CELL 1,2 = \"b\" 1F\n"
      "CASE B\nPUSH \"a\nROWS\nCASE C\nTYPO here\n",
      "inline");
  ASSERT_EQ(cases.size(), 3U);
  EXPECT_EQ(cases[0].bytes, "\x1b[A===\\\"");
  EXPECT_EQ(cases[0].rows, (std::vector<std::string>{"x", ""}));
  ASSERT_EQ(cases[0].cells.size(), 1U);
  EXPECT_EQ(cases[0].cells[0].cell, (view::ScreenCell{'b', 0x1F}));
  EXPECT_FALSE(cases[0].problem);
  EXPECT_TRUE(cases[1].problem);  // a string without its closing quote
  EXPECT_TRUE(cases[2].problem);
}

}  // namespace
