#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "screen/caller_screen.h"
#include "screen_rows.h"

namespace {

using namespace std::string_literals;
using dialects::Dialect;
using view::kScreenColumns;
using view::ScreenCell;
using view::ScreenRow;

using testing_support::screenOf;
using testing_support::textOf;

std::vector<std::string> textsOf(const std::vector<ScreenRow>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(textOf(row));
  }
  return texts;
}

struct Cell {
  int row;
  int column;
  ScreenCell cell;
};

struct DialectCase {
  std::string name;
  Dialect dialect;
  std::string file;
  std::vector<std::string> rows;
  std::vector<Cell> cells;
};

void PrintTo(const DialectCase& dialectCase, std::ostream* out) { *out << dialectCase.name; }

class DialectScreens : public testing::TestWithParam<DialectCase> {};

// Each case holds whether the file comes whole or a byte at a time: a code
// cut in two by the end of a part waits for the rest.
TEST_P(DialectScreens, DrawWhatTheDialectDefines) {
  for (const bool byteAtATime : {false, true}) {
    SCOPED_TRACE(byteAtATime ? "a byte at a time" : "whole");
    const auto rows = screenOf(GetParam().dialect, GetParam().file, byteAtATime);
    EXPECT_EQ(textsOf(rows), GetParam().rows);
    for (const Cell& cell : GetParam().cells) {
      ASSERT_LT(static_cast<std::size_t>(cell.row), rows.size());
      EXPECT_EQ(rows[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)], cell.cell)
          << "row " << cell.row << ", column " << cell.column;
    }
  }
}

const std::string kSauce = "SAUCE00" + std::string(121, ' ');

std::string repeated(std::string_view text, int times) {
  std::string repeats;
  for (int time = 0; time < times; ++time) {
    repeats += text;
  }
  return repeats;
}

// A control sequence of the longest length read, 256 bytes, and one a byte
// longer: the same SGR 0 and 31, with leading zeros.
const std::string kLongestSgr = "\x1b[" + std::string(250, '0') + ";31m";
const std::string kTooLongSgr = "\x1b[" + std::string(251, '0') + ";31m";

// A text shown as glyphs, in rows of 80.
std::vector<std::string> rowsOfText(const std::string& text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += kScreenColumns) {
    rows.push_back(text.substr(at, kScreenColumns));
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DialectScreens,
    testing::Values(
        // @X
        DialectCase{"PcbColours", Dialect::pcb, "@X1Fa@X07b@X8Cc", {"abc"},
                    {{0, 0, {'a', 0x1F}}, {0, 1, {'b', 0x07}}, {0, 2, {'c', 0x8C}}}},
        DialectCase{"PcbLowercaseHexIsText", Dialect::pcb, "@X1fa", {"@X1fa"}, {{0, 4, {'a', 0x07}}}},
        DialectCase{"PcbSaveAndRestore", Dialect::pcb, "@X1F@X00a@X4Eb@XFFc", {"abc"},
                    {{0, 0, {'a', 0x1F}}, {0, 1, {'b', 0x4E}}, {0, 2, {'c', 0x1F}}}},
        DialectCase{"PcbByte26EndsTheText", Dialect::pcb, "a\r\nb\x1a" "c\r\nd", {"a", "b"}, {}},
        DialectCase{"PcbSauceIsNotShown", Dialect::pcb, "a\x1a" + kSauce, {"a"}, {}},
        DialectCase{"PcbClearing", Dialect::pcb, "a@X1F@CLS@b", {"a", "b"}, {{1, 5, {' ', 0x1F}}}},
        // Wildcat
        DialectCase{"WildcatColours", Dialect::wildcat, "@1F@a@07@b@X1Fc", {"ab@X1Fc"},
                    {{0, 0, {'a', 0x1F}}, {0, 1, {'b', 0x07}}}},
        DialectCase{"WildcatReachesAll256", Dialect::wildcat, "@00@a@FF@b", {"ab"},
                    {{0, 0, {'a', 0x00}}, {0, 1, {'b', 0xFF}}}},
        DialectCase{"WildcatLowercaseIsText", Dialect::wildcat, "@1f@a", {"@1f@a"}, {}},
        // Ctrl-A
        DialectCase{"CtrlAForegroundKeepsBright", Dialect::ctrlA, "\x01" "Ba\x01H\x01Rb\x01Gc", {"abc"},
                    {{0, 0, {'a', 0x01}}, {0, 1, {'b', 0x0C}}, {0, 2, {'c', 0x0A}}}},
        DialectCase{"CtrlABackgroundInAnsiOrder", Dialect::ctrlA, "\x01" "4a\x01" "1b\x01Ic\x01Nd", {"abcd"},
                    {{0, 0, {'a', 0x17}}, {0, 1, {'b', 0x47}}, {0, 2, {'c', 0xC7}}, {0, 3, {'d', 0x07}}}},
        DialectCase{"CtrlALowercaseColourLetters", Dialect::ctrlA, "\x01ya", {"a"}, {{0, 0, {'a', 0x06}}}},
        DialectCase{"CtrlAZEndsTheText", Dialect::ctrlA, "a\x01Zb", {"a"}, {}},
        DialectCase{"CtrlALowercaseZIsNoEnd", Dialect::ctrlA, "a\x01zb", {"a\x01zb"}, {}},
        DialectCase{"CtrlALineCodesAndHome", Dialect::ctrlA, "abc\x01[X\x01]Y\x01'Z", {"Zbc", " Y"}, {}},
        DialectCase{"CtrlAClearing", Dialect::ctrlA, "a\x01L" "b", {"a", "b"}, {}},
        // Pipe
        DialectCase{"PipeColours", Dialect::pipe, "|12a|17b|24c|7d", {"abc|7d"},
                    {{0, 0, {'a', 0x0C}}, {0, 1, {'b', 0x1C}}, {0, 2, {'c', 0x8C}}}},
        DialectCase{"PipeResetsAtEveryNewline", Dialect::pipe, "|12|17a\r\nb", {"a", "b"},
                    {{0, 0, {'a', 0x1C}}, {1, 0, {'b', 0x07}}}},
        DialectCase{"PipePastItsRangeIsText", Dialect::pipe, "|32a", {"|32a"}, {}},
        DialectCase{"MysticStopsAt23", Dialect::mystic, "|12a|24b", {"a|24b"}, {{0, 4, {'b', 0x0C}}}},
        DialectCase{"MysticOwnCodes", Dialect::mystic, "a|CLb|UNc", {"a", "bc"}, {}},
        DialectCase{"MysticKeepsColourOverNewlines", Dialect::mystic, "|12a\r\nb", {"a", "b"},
                    {{1, 0, {'b', 0x0C}}}},
        DialectCase{"WwivOneDigitAndItsReset", Dialect::wwiv, "|4a\r\nb", {"a", "b"},
                    {{0, 0, {'a', 0x04}}, {1, 0, {'b', 0x07}}}},
        DialectCase{"WwivCallersOwnColoursTakeNoRoom", Dialect::wwiv, "\x03" "1a|#2b", {"ab"}, {}},
        // Avatar
        DialectCase{"AvatarColourAndBlink", Dialect::avatar, "\x16\x01\x9F" "a\x16\x02" "b", {"ab"},
                    {{0, 0, {'a', 0x1F}}, {0, 1, {'b', 0x9F}}}},
        DialectCase{"AvatarRepeat", Dialect::avatar, "\x19" "A\x05", {"AAAAA"}, {}},
        DialectCase{"AvatarMoves", Dialect::avatar, "ab\x16\x05\x16\x05X\x16\x08\x03\x05Y\x16\x03Z", {"Xb", "     Z", "    Y"},
                    {}},
        DialectCase{"AvatarClearingSetsCyan", Dialect::avatar, "a\x0c" "b", {"a", "b"}, {{1, 0, {'b', 0x03}}}},
        DialectCase{"AvatarClearToRowEnd", Dialect::avatar, "\x16\x01\x1Fxyz\r\x16\x07", {""},
                    {{0, 0, {' ', 0x1F}}, {0, 79, {' ', 0x1F}}}},
        // ANSI
        DialectCase{"AnsiColours", Dialect::ansi, "\x1b[1;34ma\x1b[44;37mb\x1b[5mc\x1b[mD\x1b[7;31me", {"abcDe"},
                    {{0, 0, {'a', 0x09}}, {0, 1, {'b', 0x1F}}, {0, 2, {'c', 0x9F}}, {0, 3, {'D', 0x07}},
                     {0, 4, {'e', 0x40}}}},
        // 90-97 pick a bright colour without bold: 30-37 after them is dim
        // again, unless bold is in force.
        DialectCase{"AnsiBrightColoursAreNotBold", Dialect::ansi,
                    "\x1b[91ma\x1b[31mb\x1b[1;94mc\x1b[34md\x1b[22me\x1b[92m\x1b[39mf",
                    {"abcdef"},
                    {{0, 0, {'a', 0x0C}}, {0, 1, {'b', 0x04}}, {0, 2, {'c', 0x09}}, {0, 3, {'d', 0x09}},
                     {0, 4, {'e', 0x01}}, {0, 5, {'f', 0x07}}}},
        DialectCase{"AnsiCursorMoves", Dialect::ansi, "ab\x1b[2DX\x1b[3;5HY\x1b[AZ\x1b[1;1H\x1b[3CW", {"Xb W", "     Z", "    Y"},
                    {}},
        DialectCase{"AnsiSaveAndRestore", Dialect::ansi, "a\x1b[sbc\x1b[uX", {"aXc"}, {}},
        DialectCase{"AnsiEraseToRowEnd", Dialect::ansi, "abc\x1b[44m\x1b[2D\x1b[K", {"a"}, {{0, 1, {' ', 0x17}}}},
        DialectCase{"AnsiClearing", Dialect::ansi, "a\x1b[2J\x1b[Hb", {"a", "b"}, {}},
        DialectCase{"AnsiUnknownSequencesDrawNothing", Dialect::ansi, "a\x1b[?7hb\x1b[1;2;3zc", {"abc"}, {}},
        // A number counts as 9999 at most, however many digits it has: no
        // rendition, and a move to the last column.
        DialectCase{"AnsiNumbersPastAnyIntegerCountAsTheLargest", Dialect::ansi,
                    "\x1b[31ma\x1b[99999999999mb\r\nc\x1b[2147483648Cd\x1b[3;18446744073709551616He",
                    {"ab", "c" + std::string(78, ' ') + "d", std::string(79, ' ') + "e"},
                    {{0, 1, {'b', 0x04}}}},
        DialectCase{"AnsiSgrOf31Parameters", Dialect::ansi, "\x1b[" + repeated("1;", 30) + "31ma", {"a"},
                    {{0, 0, {'a', 0x0C}}}},
        // The numbers after the 32nd change nothing.
        DialectCase{"AnsiParametersPastThe32nd", Dialect::ansi,
                    "\x1b[" + repeated("0;", 31) + "31ma\x1b[" + repeated("0;", 32) + "32mb", {"ab"},
                    {{0, 0, {'a', 0x04}}, {0, 1, {'b', 0x07}}}},
        DialectCase{"AnsiLongestSequence", Dialect::ansi, kLongestSgr + "a", {"a"}, {{0, 0, {'a', 0x04}}}},
        DialectCase{"AnsiSequencePastTheLongestIsText", Dialect::ansi, kTooLongSgr + "a", rowsOfText(kTooLongSgr + "a"),
                    {{0, 0, {0x1b, 0x07}}, {3, 17, {'a', 0x07}}}},
        DialectCase{"AnsiSauceIsNotShown", Dialect::ansi, "a\x1a" + kSauce, {"a"}, {}},
        DialectCase{"AnsiControlBytesAreGlyphs", Dialect::ansi, "\x01\x1b\x1b[m", {"\x01\x1b"}, {}},
        DialectCase{"AnsiUtf8Glyphs", Dialect::ansiUtf8, "╔═╗ ◙\x1b[1mé", {"\xC9\xCD\xBB \x0A\x82"},
                    {{0, 5, {0x82, 0x0F}}}},
        DialectCase{"AnsiUtf8OtherCharacters", Dialect::ansiUtf8, "€\xff", {"??"}, {}}),
    [](const testing::TestParamInfo<DialectCase>& info) { return info.param.name; });

// The cursor can go back into the 25 rows of the page; a row is handed on
// once it has scrolled off the page's top.
TEST(DialectScreens, AnsiRowsAreHandedOnOnceTheyLeaveThePage) {
  std::vector<ScreenRow> rows;
  view::CallerScreen screen([&](const ScreenRow& row) { rows.push_back(row); }, Dialect::ansi);
  std::string file;
  for (int line = 0; line < 30; ++line) {
    file += std::to_string(line) + "\r\n";
  }
  screen.show(file);
  EXPECT_EQ(rows.size(), 6U);  // 30 line ends: the page holds rows 6 to 30
  screen.show("\x1b[1;1HX");
  screen.endFile();
  screen.finish();
  ASSERT_EQ(rows.size(), 30U);
  EXPECT_EQ(textOf(rows[6]), "X");
  EXPECT_EQ(textOf(rows[29]), "29");
}

TEST(DialectScreens, BitSevenIsWhatTheFileSays) {
  const auto bit7Of = [](Dialect dialect, std::string_view file) {
    view::CallerScreen screen([](const ScreenRow&) {}, dialect);
    screen.show(file);
    screen.endFile();
    screen.finish();
    return screen.bit7();
  };
  std::string iceSauce = kSauce;
  iceSauce[105] = '\x01';
  EXPECT_EQ(bit7Of(Dialect::pcb, "@X8Fa"), dialects::Bit7::blink);
  EXPECT_EQ(bit7Of(Dialect::ansi, "\x1b[5ma\x1a" + kSauce), dialects::Bit7::blink);
  EXPECT_EQ(bit7Of(Dialect::ansi, "\x1b[5ma\x1a" + iceSauce), dialects::Bit7::brightBackground);
  EXPECT_EQ(bit7Of(Dialect::ansi, "\x1b[?33h\x1b[5ma"), dialects::Bit7::brightBackground);
  EXPECT_EQ(bit7Of(Dialect::ctrlA, "\x01" "Ea"), dialects::Bit7::brightBackground);
  EXPECT_EQ(bit7Of(Dialect::ctrlA, "\x01Ia"), dialects::Bit7::blink);
}

}  // namespace
