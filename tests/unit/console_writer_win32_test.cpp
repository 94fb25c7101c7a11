#include "platform/win32/console_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using platform::win32::clearConsole;
using platform::win32::writeToConsole;
using Source = dos_screen::ConsoleRenderer::Source;

constexpr Source kProgram = Source::program;

constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kBlinkingWhiteOnBlue = 0x9F;

/// A console screen buffer in memory, acting as a console does with
/// processed output and without wrapping at the end of a row.
class FakeScreenBuffer final : public platform::win32::ScreenBuffer {
 public:
  FakeScreenBuffer(int width, int height, std::uint8_t attribute)
      : width_(width), height_(height), attribute_(attribute), cells_(cellCount(), u' '),
        attributes_(cellCount(), attribute) {}

  int width() override { return width_; }
  int cursorColumn() override { return column_; }
  void setAttribute(std::uint8_t attribute) override { attribute_ = attribute; }
  void setCursorColumn(int column) override { column_ = column; }

  void write(std::u16string_view text) override {
    for (const char16_t unit : text) {
      switch (unit) {
        case u'\r':
          column_ = 0;
          break;
        case u'\n':
          column_ = 0;
          nextRow();
          break;
        case u'\b':
          column_ = column_ > 0 ? column_ - 1 : 0;
          break;
        case u'\a':
          ++bells_;
          break;
        default:
          cells_[index(row_, column_)] = unit;
          attributes_[index(row_, column_)] = attribute_;
          column_ = column_ + 1 < width_ ? column_ + 1 : column_;
      }
    }
  }

  void clearWindow(std::uint8_t attribute) override {
    cells_.assign(cellCount(), u' ');
    attributes_.assign(cellCount(), attribute);
    attribute_ = attribute;
    row_ = column_ = 0;
  }

  std::u16string row(int number) const {
    return {cells_.begin() + index(number, 0), cells_.begin() + index(number, 0) + width_};
  }
  std::uint8_t attributeAt(int rowNumber, int column) const { return attributes_[index(rowNumber, column)]; }
  int cursorRow() const { return row_; }
  int bells() const { return bells_; }

 private:
  std::size_t cellCount() const { return static_cast<std::size_t>(width_ * height_); }
  std::size_t index(int rowNumber, int column) const { return static_cast<std::size_t>(rowNumber * width_ + column); }

  void nextRow() {
    if (row_ + 1 < height_) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin(), cells_.begin() + width_);
    cells_.insert(cells_.end(), static_cast<std::size_t>(width_), u' ');
    attributes_.erase(attributes_.begin(), attributes_.begin() + width_);
    attributes_.insert(attributes_.end(), static_cast<std::size_t>(width_), attribute_);
  }

  int width_;
  int height_;
  std::uint8_t attribute_;
  std::vector<char16_t> cells_;
  std::vector<std::uint8_t> attributes_;
  int row_ = 0;
  int column_ = 0;
  int bells_ = 0;
};

TEST(Win32ConsoleWriter, WritingInTheLastColumnStartsTheNextRowAtOnce) {
  FakeScreenBuffer screen(10, 5, kLightGreyOnBlack);
  writeToConsole(screen, "0123456789\r\n", kLightGreyOnBlack, kProgram);
  writeToConsole(screen, "012345678\r\n", kLightGreyOnBlack, kProgram);
  writeToConsole(screen, "0123456789abc", kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.row(0), u"0123456789");
  EXPECT_EQ(screen.row(1), u"          ");  // the line end after a full row
  EXPECT_EQ(screen.row(2), u"012345678 ");
  EXPECT_EQ(screen.row(3), u"0123456789");
  EXPECT_EQ(screen.row(4), u"abc       ");
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(Win32ConsoleWriter, AFullBottomRowAndALineEndScrollTwice) {
  FakeScreenBuffer screen(10, 3, kLightGreyOnBlack);
  writeToConsole(screen, "a\r\nb\r\n", kLightGreyOnBlack, kProgram);
  writeToConsole(screen, "0123456789\r\nnext", kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.row(0), u"0123456789");
  EXPECT_EQ(screen.row(1), u"          ");
  EXPECT_EQ(screen.row(2), u"next      ");
  EXPECT_EQ(screen.cursorRow(), 2);
}

TEST(Win32ConsoleWriter, ContinuesFromWhereTheCursorStands) {
  FakeScreenBuffer screen(10, 3, kLightGreyOnBlack);
  writeToConsole(screen, "Processing", kLightGreyOnBlack, kProgram);
  writeToConsole(screen, "Done\r\n", kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.row(1), u"Done      ");
  EXPECT_EQ(screen.cursorRow(), 2);
}

TEST(Win32ConsoleWriter, ShowsCodePage437Glyphs) {
  FakeScreenBuffer screen(10, 2, kLightGreyOnBlack);
  writeToConsole(screen, std::string("\x01\x03\x1b\xb0\xdb\xc9\xcd\x00\x7f", 9), kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.row(0), u"☺♥←░█╔═ ⌂ ");
}

TEST(Win32ConsoleWriter, ControlCharactersActAsOnDos) {
  FakeScreenBuffer screen(10, 2, kLightGreyOnBlack);
  writeToConsole(screen, "\bab\b\bX\a", kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.row(0), u"Xb        ");
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.bells(), 1);
}

// A display file's bytes as a caller's screen shows them: BEL is its glyph,
// and a lone LF goes down in the same column.
TEST(Win32ConsoleWriter, ADisplayFilesBellIsAGlyphAndALoneLineFeedKeepsTheColumn) {
  FakeScreenBuffer screen(10, 3, kLightGreyOnBlack);
  writeToConsole(screen, "a\ab\nc\r\nd", kLightGreyOnBlack, Source::displayFile);
  EXPECT_EQ(screen.row(0), u"a•b       ");
  EXPECT_EQ(screen.row(1), u"   c      ");
  EXPECT_EQ(screen.row(2), u"d         ");
  EXPECT_EQ(screen.bells(), 0);
}

TEST(Win32ConsoleWriter, ColoursAreTheAttributesBitsWithoutBlinking) {
  FakeScreenBuffer screen(10, 2, kLightGreyOnBlack);
  writeToConsole(screen, "a", kWhiteOnBlue, kProgram);
  writeToConsole(screen, "b", kBlinkingWhiteOnBlue, kProgram);
  writeToConsole(screen, "c", kLightGreyOnBlack, kProgram);
  EXPECT_EQ(screen.attributeAt(0, 0), kWhiteOnBlue);
  EXPECT_EQ(screen.attributeAt(0, 1), kWhiteOnBlue);
  EXPECT_EQ(screen.attributeAt(0, 2), kLightGreyOnBlack);
}

TEST(Win32ConsoleWriter, ClearingBlanksTheWindowInTheAttributeAndHomesTheCursor) {
  FakeScreenBuffer screen(4, 2, kLightGreyOnBlack);
  writeToConsole(screen, "abcdef", kLightGreyOnBlack, kProgram);
  clearConsole(screen, kBlinkingWhiteOnBlue);
  EXPECT_EQ(screen.row(0), u"    ");
  EXPECT_EQ(screen.row(1), u"    ");
  EXPECT_EQ(screen.attributeAt(1, 3), kWhiteOnBlue);
  EXPECT_EQ(screen.cursorColumn(), 0);
  EXPECT_EQ(screen.cursorRow(), 0);
}

}  // namespace
