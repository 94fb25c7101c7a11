#include "dos_screen/dos_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos_screen {

void PrintTo(DosCursor::Move move, std::ostream* out) {
  constexpr const char* kNames[] = {"printed", "printedThenNewRow", "left", "stayed", "rowStart", "down"};
  *out << kNames[static_cast<int>(move)];
}

}  // namespace dos_screen

namespace {

using dos_screen::DosCursor;
using Move = DosCursor::Move;

constexpr Move kPrinted = Move::printed;
constexpr Move kWrapped = Move::printedThenNewRow;
constexpr Move kLeft = Move::left;
constexpr Move kStayed = Move::stayed;
constexpr Move kRowStart = Move::rowStart;
constexpr Move kDown = Move::down;

struct CursorCase {
  std::string name;
  int width;
  int startColumn;
  std::string bytes;
  std::vector<Move> moves;
  int column;  // where the cursor ends
};

void PrintTo(const CursorCase& cursorCase, std::ostream* out) { *out << cursorCase.name; }

class DosCursorMoves : public testing::TestWithParam<CursorCase> {};

TEST_P(DosCursorMoves, FollowDosRule) {
  const CursorCase& each = GetParam();
  DosCursor cursor(each.width, each.startColumn);
  std::vector<Move> moves;
  for (const char byte : each.bytes) {
    moves.push_back(cursor.step(static_cast<std::uint8_t>(byte)));
  }
  EXPECT_EQ(moves, each.moves);
  EXPECT_EQ(cursor.column(), each.column);
}

INSTANTIATE_TEST_SUITE_P(
    DosRule, DosCursorMoves,
    testing::Values(
        CursorCase{"APrintInTheLastColumnStartsTheNextRowAtOnce", 4, 0, "abcde",
                   {kPrinted, kPrinted, kPrinted, kWrapped, kPrinted}, 1},
        // The wrap and the line end each go down a row: an empty row between.
        CursorCase{"AFullRowThenALineEndGoesDownTwice", 4, 0, "abcd\r\n",
                   {kPrinted, kPrinted, kPrinted, kWrapped, kRowStart, kDown}, 0},
        CursorCase{"ARowOneShortThenALineEndGoesDownOnce", 4, 0, "abc\r\n",
                   {kPrinted, kPrinted, kPrinted, kRowStart, kDown}, 0},
        CursorCase{"BackspaceMovesLeftAndStopsAtColumn0", 4, 0, "ab\b\b\b",
                   {kPrinted, kPrinted, kLeft, kLeft, kStayed}, 0},
        CursorCase{"BackspaceAfterAWrapStaysOnTheNewRow", 2, 0, "ab\b", {kPrinted, kWrapped, kStayed}, 0},
        CursorCase{"BackspaceFromTheLastColumn", 4, 3, "\b", {kLeft}, 2},
        CursorCase{"ALineFeedKeepsTheColumn", 4, 0, "ab\n", {kPrinted, kPrinted, kDown}, 2},
        CursorCase{"CarriageReturnGoesToColumn0", 4, 0, "abc\r", {kPrinted, kPrinted, kPrinted, kRowStart}, 0},
        CursorCase{"StartingMidRowWrapsAtTheScreensEdge", 10, 8, "xyz", {kPrinted, kWrapped, kPrinted}, 1},
        CursorCase{"OtherControlBytesAreGlyphs", 4, 0, std::string("\a\x1b\x00\x7f", 4),
                   {kPrinted, kPrinted, kPrinted, kWrapped}, 0},
        CursorCase{"OneColumnWrapsAfterEveryGlyph", 1, 0, "ab\b", {kWrapped, kWrapped, kStayed}, 0}),
    [](const testing::TestParamInfo<CursorCase>& info) { return info.param.name; });

// A run of glyphs moves the cursor as their steps do, and stops before the
// byte that moves it otherwise or before the last column.
TEST_P(DosCursorMoves, ARunOfGlyphsMovesAsTheirSteps) {
  const CursorCase& each = GetParam();
  DosCursor run(each.width, each.startColumn);
  const std::size_t printed = run.printRun(each.bytes);
  const auto leadingPrints =
      std::find_if(each.moves.begin(), each.moves.end(), [](Move move) { return move != kPrinted; });
  EXPECT_EQ(printed, static_cast<std::size_t>(leadingPrints - each.moves.begin()));
  for (const char byte : std::string_view(each.bytes).substr(printed)) {
    run.step(static_cast<std::uint8_t>(byte));
  }
  EXPECT_EQ(run.column(), each.column);
}

// Every byte at every place of a run, on either side of the eight-byte
// words that the run is looked at in.
TEST(DosCursor, ARunStopsAtEachByteThatMovesTheCursorOtherwise) {
  constexpr int kWidth = 80;
  constexpr std::size_t kRunLength = 40;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<char>(value);
    const bool movesOtherwise = byte == '\r' || byte == '\n' || byte == '\b';
    for (std::size_t at = 0; at < kRunLength; ++at) {
      std::string bytes(kRunLength, 'a');
      bytes[at] = byte;
      DosCursor cursor(kWidth, 3);
      const std::size_t printed = cursor.printRun(bytes);
      EXPECT_EQ(printed, movesOtherwise ? at : kRunLength) << "byte " << value << " at " << at;
      EXPECT_EQ(cursor.column(), 3 + static_cast<int>(printed));
    }
  }
}

TEST(DosCursor, ARunLeavesTheLastColumnToAStep) {
  DosCursor cursor(10, 3);
  EXPECT_EQ(cursor.printRun(std::string(20, 'a')), 6u);
  EXPECT_EQ(cursor.column(), 9);
  EXPECT_EQ(cursor.printRun("a"), 0u);
  EXPECT_EQ(cursor.step('a'), kWrapped);
}

TEST(DosCursor, ClearingHomesTheCursor) {
  DosCursor cursor(4, 3);
  cursor.home();
  EXPECT_TRUE(cursor.atRowStart());
  EXPECT_EQ(cursor.step('a'), kPrinted);
  EXPECT_EQ(cursor.column(), 1);
}

}  // namespace
