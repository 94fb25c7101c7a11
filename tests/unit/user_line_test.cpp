#include "bulletin/user_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "captured_bulletin.h"
#include "fixtures/user_records.h"
#include "support/display_model.h"

namespace {

using testing_support::captureBytes;
using testing_support::captureWriteOperations;
using testing_support::DisplayLine;

ConferenceUserRecord recordOf(const std::string& bytes) {
  ConferenceUserRecord record;
  std::memcpy(record.bytes().data(), bytes.data(), ConferenceUserRecord::kSize);
  return record;
}

ConferenceUserRecord recordOf(const fixtures::UserEntry& entry) {
  // A filler that is neither blank nor zero shows any byte read from the wrong place.
  return recordOf(fixtures::encodeRecord(entry, '\xEE'));
}

std::string lineOf(const fixtures::UserEntry& entry) {
  const auto record = recordOf(entry);
  return captureBytes([&] { writeUserLine(record); });
}

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

TEST(UserLine, ShortTextsAreFilledAndNumbersRightAlignedUnderTheirTitles) {
  const std::string line = lineOf({"Sysop", "Anytown", 12, 3456, 78});
  EXPECT_EQ(line, "@X07  Sysop" + repeated(' ', 13) + "Anytown" + repeated(' ', 19) + repeated(' ', 7) + "12 " +
                      repeated(' ', 10) + "3456 " + repeated(' ', 4) + "78\r\n");
  EXPECT_EQ(line.size(), 83U);
  const DisplayLine shown(line.substr(0, line.size() - 2));
  EXPECT_EQ(shown.positionOf("Sysop"), 3);
  EXPECT_EQ(shown.positionOf("Anytown"), 21);
  EXPECT_EQ(shown.shown(54, 55), "12");
  EXPECT_EQ(shown.shown(67, 70), "3456");
  EXPECT_EQ(shown.shown(76, 77), "78");
  EXPECT_EQ(shown.lastWrittenPosition(), 77);
}

TEST(UserLine, ALongNameIsCutOnScreenByBackspacesAndANegativeNumberKeepsItsSign) {
  const std::string line = lineOf({"Maximilian Rosewater", "Lakeside Computer Society", -5, 0, 123456});
  EXPECT_EQ(line, "@X07  Maximilian Rosewater\b\b\b Lakeside Computer Society " + repeated(' ', 7) + "-5 " +
                      repeated(' ', 13) + "0 123456 \r\n");
  EXPECT_EQ(line.size(), 90U);
  const DisplayLine shown(line.substr(0, line.size() - 2));
  EXPECT_EQ(shown.shown(3, 20), "Maximilian Rosewa ");
  EXPECT_EQ(shown.shown(21, 45), "Lakeside Computer Society");
  EXPECT_EQ(shown.shown(54, 55), "-5");
  EXPECT_EQ(shown.at(70), '0');
  EXPECT_EQ(shown.shown(72, 78), "123456 ");
}

TEST(UserLine, ALongLocationAndTheWidestNumbersKeepEachColumnInItsPlace) {
  const std::string location = "The Northern Lights BBS Co.";
  ASSERT_EQ(location.size(), 27U);
  const std::string line = lineOf({"Jo", location, 123456789, std::numeric_limits<std::int32_t>::min(), 99999});
  EXPECT_EQ(line, "@X07  Jo" + repeated(' ', 16) + location + "\b\b " + "123456789 " + repeated(' ', 3) +
                      "-2147483648 " + " 99999\r\n");
  EXPECT_EQ(line.size(), 87U);
  const DisplayLine shown(line.substr(0, line.size() - 2));
  EXPECT_EQ(shown.shown(21, 46), location.substr(0, 25) + " ");
  EXPECT_EQ(shown.shown(47, 55), "123456789");
  EXPECT_EQ(shown.shown(60, 70), "-2147483648");
  EXPECT_EQ(shown.shown(73, 77), "99999");
}

TEST(UserLine, IsCutIntoTheWriteOperationsOfItsPieces) {
  const auto record = recordOf({"Maximilian Rosewater", "Anytown", 12, 3456, 78});
  const auto operations = captureWriteOperations([&] { writeUserLine(record); });
  std::vector<std::string> expected{"@X07  ", "Maximilian Rosewater", "\b", "\b", "\b", " ", "Anytown"};
  expected.insert(expected.end(), 18, " ");  // fill, each alone
  expected.emplace_back(" ");                // the closing space, alone
  expected.insert(expected.end(), 7, " ");
  expected.emplace_back("12 ");
  expected.insert(expected.end(), 10, " ");
  expected.emplace_back("3456 ");
  expected.insert(expected.end(), 4, " ");
  expected.emplace_back("78");
  expected.emplace_back("\r\n");
  EXPECT_EQ(operations, expected);
}

TEST(UserLine, TextThatFillsItsColumnIsOneOperationWithItsSpace) {
  const auto operations = captureWriteOperations([] { writeTextColumn("seventeen chars!!", kNameWidth); });
  EXPECT_EQ(operations, std::vector<std::string>{"seventeen chars!! "});
}

struct TextColumnCase {
  std::size_t length;
  std::size_t width;
  std::string tail;  // what follows the text itself
};

void PrintTo(const TextColumnCase& given, std::ostream* out) {
  *out << given.length << " characters in a column of " << given.width;
}

std::string textColumnCaseName(const testing::TestParamInfo<TextColumnCase>& info) {
  return "Length" + std::to_string(info.param.length) + "InWidth" + std::to_string(info.param.width);
}

class TextColumn : public testing::TestWithParam<TextColumnCase> {};

TEST_P(TextColumn, TakesItsWidthAndOnePositionOnTheScreen) {
  const auto& [length, width, tail] = GetParam();
  const std::string text(length, 'n');
  const std::string column = captureBytes([&] { writeTextColumn(text, GetParam().width); });
  EXPECT_EQ(column, text + tail);
  const DisplayLine shown(column + "|");
  EXPECT_EQ(shown.positionOf("|"), static_cast<int>(width) + 2) << "the next column's first position";
  EXPECT_EQ(shown.shown(1, static_cast<int>(width)), std::string(std::min(length, width), 'n') +
                                                          std::string(width - std::min(length, width), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, TextColumn,
    testing::Values(TextColumnCase{0, 17, repeated(' ', 18)}, TextColumnCase{16, 17, "  "},
                    TextColumnCase{17, 17, " "}, TextColumnCase{18, 17, "\b "},
                    TextColumnCase{30, 17, repeated('\b', 13) + " "}, TextColumnCase{0, 25, repeated(' ', 26)},
                    TextColumnCase{24, 25, "  "}, TextColumnCase{25, 25, " "}, TextColumnCase{26, 25, "\b "},
                    TextColumnCase{57, 25, repeated('\b', 32) + " "}, TextColumnCase{255, 25, repeated('\b', 230) + " "}),
    textColumnCaseName);

struct NumberColumnCase {
  std::int32_t value;
  std::size_t width;
  ColumnSeparator separator;
  std::string column;
};

void PrintTo(const NumberColumnCase& given, std::ostream* out) {
  *out << given.value << " in a column of " << given.width
       << (given.separator == ColumnSeparator::always ? "" : ", the line's last");
}

// Posted/Minus12345, Width9/123456789: the last column, or the width, and the value.
std::string numberColumnCaseName(const testing::TestParamInfo<NumberColumnCase>& info) {
  const NumberColumnCase& given = info.param;
  const std::string column =
      given.separator == ColumnSeparator::always ? "Width" + std::to_string(given.width) : std::string("Posted");
  const std::string value = given.value < 0 ? "Minus" + std::to_string(-std::int64_t{given.value}) : std::to_string(given.value);
  return column + "_" + value;
}

class NumberColumn : public testing::TestWithParam<NumberColumnCase> {};

TEST_P(NumberColumn, IsRightAlignedWithItsSeparator) {
  const NumberColumnCase& given = GetParam();
  EXPECT_EQ(captureBytes([&] { writeNumberColumn(given.value, given.width, given.separator); }), given.column);
}

constexpr auto kAlways = ColumnSeparator::always;
constexpr auto kLast = ColumnSeparator::afterFullWidthOnly;

INSTANTIATE_TEST_SUITE_P(
    Values, NumberColumn,
    testing::Values(NumberColumnCase{0, 9, kAlways, repeated(' ', 8) + "0 "},
                    NumberColumnCase{12345678, 9, kAlways, " 12345678 "},
                    NumberColumnCase{123456789, 9, kAlways, "123456789 "},
                    NumberColumnCase{-10000000, 9, kAlways, "-10000000 "},
                    NumberColumnCase{-99999999, 9, kAlways, "-99999999 "},
                    // Too long for the column: written whole, the line moves right.
                    NumberColumnCase{1000000000, 9, kAlways, "1000000000 "},
                    NumberColumnCase{-100000000, 9, kAlways, "-100000000 "},
                    NumberColumnCase{std::numeric_limits<std::int32_t>::min(), 14, kAlways, "   -2147483648 "},
                    NumberColumnCase{std::numeric_limits<std::int32_t>::max(), 14, kAlways, "    2147483647 "},
                    NumberColumnCase{78, 6, kLast, "    78"}, NumberColumnCase{-1234, 6, kLast, " -1234"},
                    NumberColumnCase{-12345, 6, kLast, "-12345 "}, NumberColumnCase{999999, 6, kLast, "999999 "},
                    NumberColumnCase{1000000, 6, kLast, "1000000 "},
                    NumberColumnCase{-100000, 6, kLast, "-100000 "}),
    numberColumnCaseName);

TEST(UserLine, TextsPassThroughByteForByte) {
  const std::string name = std::string("@X4F\x01\x1b[2J\xff", 10);
  const std::string line = lineOf({name, std::string("\0\r\n", 3), 1, 2, 3});
  EXPECT_EQ(line.substr(6, name.size()), name);
  EXPECT_EQ(line.substr(6 + 18, 3), std::string("\0\r\n", 3));
}

TEST(UserLine, ANameLongerThanItsFieldRunsOnIntoTheLocationBytes) {
  std::string bytes = fixtures::encodeRecord({"", "Anytown", 1, 2, 3});
  const std::string name(30, 'N');
  bytes[0] = 40;
  std::copy(name.begin(), name.end(), bytes.begin() + 1);
  // The name's 40 characters: its own 30, the location's length byte and 9 of what follows it.
  const std::string expectedName = name + bytes.substr(31, 10);
  const std::string line = captureBytes([&] { writeUserLine(recordOf(bytes)); });
  EXPECT_EQ(line.substr(6, 40), expectedName);
  EXPECT_EQ(line.substr(46, 24), repeated('\b', 23) + " ");
  EXPECT_EQ(line.substr(70, 7), "Anytown");
}

// Nothing of a line carries over to the next: a long name's backspaces or
// a wide number before it change nothing.
TEST(UserLine, DoesNotDependOnTheLineBefore) {
  const fixtures::UserEntry entry{"Sysop", "Anytown", 12, 3456, 78};
  const std::string alone = lineOf(entry);
  lineOf({std::string(30, 'N'), std::string(57, 'L'), -100000000, std::numeric_limits<std::int32_t>::min(), 1000000});
  EXPECT_EQ(lineOf(entry), alone);
}

}  // namespace
