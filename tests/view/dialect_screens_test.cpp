// The cases of the dialects' screens are data (tests/screen_cases); this is
// what a list of rows cannot say: when the rows are handed on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialects/dialect.h"
#include "screen/caller_screen.h"
#include "support/screen_cases.h"

namespace {

using dialects::Dialect;
using testing_support::textOf;
using view::ScreenRow;

// The cursor can go back into the 25 rows of the page; a row is handed on
// once it has scrolled off the page's top.
TEST(DialectScreens, AnsiRowsAreHandedOnOnceTheyLeaveThePage) {
  // Filled by the callback while the screen is still being fed, so its size shows at any moment
  // how many rows can no longer change.
  std::vector<ScreenRow> rows;
  view::CallerScreen screen([&](const ScreenRow& row) { rows.push_back(row); }, Dialect::ansi);
  std::string file;
  for (int line = 0; line < 30; ++line) {
    file += std::to_string(line) + "\r\n";
  }
  screen.show(file);
  EXPECT_EQ(rows.size(), 6U);  // 30 line ends: the page holds rows 6 to 30
  // The cursor's home is the top of the page, not of the file. Rows 0 to 5 are gone, so X lands on
  // row 6 and replaces its text "6".
  screen.show("\x1b[1;1HX");
  screen.endFile();
  screen.finish();
  // finish hands on the remaining rows 6 to 29. The cursor's own row 30, on which nothing was
  // drawn, is not among them.
  ASSERT_EQ(rows.size(), 30U);
  EXPECT_EQ(textOf(rows[6]), "X");
  EXPECT_EQ(textOf(rows[29]), "29");
}

}  // namespace
