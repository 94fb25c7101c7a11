#include "bulletin/frame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <utility>

#include <string>
#include <vector>

#include "captured_bulletin.h"
#include "state/program_state.h"
#include "support/display_model.h"

namespace {

using testing_support::captureBytes;
using testing_support::captureWriteOperations;
using testing_support::DisplayLine;
using testing_support::splitLines;

constexpr int kBoxEdge = 79;

class Frame : public testing::Test {
 protected:
  void TearDown() override {
    program.commandLineWords = {};
    program.recordNumber = 0;
  }

  std::string headerFor(std::string confname) {
    confname_ = std::move(confname);
    words_ = {confname_.data()};
    program.commandLineWords = words_;
    return captureBytes(writeHeader);
  }

  std::string footerFor(std::int32_t count) {
    program.recordNumber = count;
    return captureBytes(writeFooter);
  }

 private:
  std::string confname_;
  std::vector<char*> words_;
};

TEST_F(Frame, HeaderBoxClosesAtTheSameEdgeForShortAndLongNames) {
  for (const std::string& confname : {std::string("x"), std::string("o/t_utils"), std::string(34, 'n')}) {
    const std::string header = headerFor(confname);
    EXPECT_EQ(header.size(), 460U) << confname;
    EXPECT_TRUE(header.starts_with("@CLS@@X01"));
    const auto lines = splitLines(header);
    ASSERT_EQ(lines.size(), 7U);  // six lines, the last one empty, then nothing
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "");
    const DisplayLine middle(lines[2]);
    EXPECT_EQ(middle.at(1), '<');
    EXPECT_EQ(middle.positionOf("Conference:"), 6);
    EXPECT_EQ(middle.positionOf(confname), 23);
    EXPECT_EQ(middle.positionOf("QuelLox v1.0"), 61);
    EXPECT_EQ(middle.at(kBoxEdge), '>');
    EXPECT_EQ(middle.lastWrittenPosition(), kBoxEdge);
    for (const int line : {0, 1, 3, 4}) {
      EXPECT_LE(DisplayLine(lines[line]).lastWrittenPosition(), kBoxEdge) << "line " << line + 1;
    }
  }
}

TEST_F(Frame, ColumnTitlesStandOverTheirColumns) {
  const DisplayLine titles(splitLines(headerFor("c"))[4]);
  EXPECT_EQ(titles.positionOf("Name/Handle"), 3);
  EXPECT_EQ(titles.positionOf("Group/Location"), 21);
  EXPECT_EQ(titles.positionOf("Month_Files") + 10, 55);
  EXPECT_EQ(titles.positionOf("Month_UpK") + 8, 70);
  EXPECT_EQ(titles.positionOf("Posted") + 5, 77);
}

TEST_F(Frame, ConferenceNameIsOneOperationAndEachOfItsSpacesAnother) {
  const auto operations = captureWriteOperations([] { writeConferenceName("abc"); });
  std::vector<std::string> expected{"abc"};
  expected.insert(expected.end(), 32, " ");
  EXPECT_EQ(operations, expected);
}

TEST_F(Frame, ANameTooLongForTheBoxIsWrittenWholeWithOneSpace) {
  const std::string confname(40, 'L');
  const DisplayLine middle(splitLines(headerFor(confname))[2]);
  EXPECT_EQ(middle.positionOf(confname), 23);
  EXPECT_EQ(middle.at(23 + 40), ' ');
  EXPECT_EQ(middle.positionOf("QuelLox v1.0"), 23 + 40 + 1 + 3);
}

struct FooterCase {
  std::int32_t count;
  std::size_t backspaces;
  std::size_t length;
  int boxEdge;
};

void PrintTo(const FooterCase& given, std::ostream* out) { *out << "a count of " << given.count; }

class Footer : public Frame, public testing::WithParamInterface<FooterCase> {};

TEST_P(Footer, CountStandsInTheBoxAndTheFileEndsWithItsClosingBytes) {
  const auto& [count, backspaces, length, boxEdge] = GetParam();
  const std::string footer = footerFor(count);
  EXPECT_EQ(footer.size(), length);
  const std::string digits = std::to_string(count);
  const auto lines = splitLines(footer);
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[2].substr(18, backspaces + digits.size()), std::string(backspaces, '\b') + digits);
  const DisplayLine middle(lines[2]);
  EXPECT_EQ(middle.at(1), '<');
  // Up to four digits end at position 11; longer counts begin there.
  const int firstDigit = digits.size() <= 4 ? 12 - static_cast<int>(digits.size()) : 11;
  EXPECT_EQ(middle.positionOf(digits), firstDigit);
  EXPECT_EQ(middle.positionOf("Users In This Conference"), 13 + boxEdge - kBoxEdge);
  EXPECT_EQ(middle.positionOf(std::string(kFooterCredit)), 50 + boxEdge - kBoxEdge);
  EXPECT_EQ(middle.at(boxEdge), '>');
  EXPECT_EQ(middle.lastWrittenPosition(), boxEdge);
  EXPECT_EQ(lines[4], "\x01");
  EXPECT_EQ(lines[5], std::string(135, ' '));  // and nothing after: no end-of-file byte
}

INSTANTIATE_TEST_SUITE_P(Counts, Footer,
                         testing::Values(FooterCase{1, 0, 500, 79}, FooterCase{7, 0, 500, 79},
                                         FooterCase{42, 1, 502, 79}, FooterCase{100, 2, 504, 79},
                                         FooterCase{9999, 3, 506, 79}, FooterCase{10000, 0, 504, 83},
                                         FooterCase{1234567, 0, 506, 85}),
                         [](const auto& info) { return "Count" + std::to_string(info.param.count); });

TEST_F(Frame, FooterEndsWithItsSpacesInTwoOperations) {
  program.recordNumber = 42;
  const auto operations = captureWriteOperations(writeFooter);
  ASSERT_GE(operations.size(), 2U);
  EXPECT_EQ(operations[operations.size() - 2], std::string(84, ' '));
  EXPECT_EQ(operations.back(), std::string(51, ' '));
  EXPECT_EQ(operations[3], "\b");
}

TEST(FooterCredit, IsPrintableWithoutColourCodes) {
  for (const char character : kFooterCredit) {
    EXPECT_TRUE(character >= ' ' && character <= '~') << character;
  }
  EXPECT_EQ(kFooterCredit.find('@'), std::string_view::npos);
}

}  // namespace
