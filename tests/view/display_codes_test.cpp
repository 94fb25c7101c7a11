#include "view/display_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace view {

// Readable failures: the pieces as the file spells them.
void PrintTo(const ShownBytes& shown, std::ostream* out) { *out << testing::PrintToString(std::string(shown.bytes)); }
void PrintTo(const ColourCode& colour, std::ostream* out) { *out << "colour " << std::hex << int{colour.attribute}; }
void PrintTo(const ClearScreen&, std::ostream* out) { *out << "clear"; }

}  // namespace view

namespace {

using view::ClearScreen;
using view::ColourCode;
using view::DisplayPiece;
using view::ShownBytes;

struct SplitCase {
  std::string file;
  std::vector<DisplayPiece> pieces;
};

void expectSplits(const std::vector<SplitCase>& cases) {
  for (const SplitCase& split : cases) {
    SCOPED_TRACE(split.file);
    EXPECT_EQ(view::splitDisplayCodes(split.file), split.pieces);
  }
}

TEST(DisplayCodes, ColourCodesGiveBackgroundThenForeground) {
  expectSplits({
      {"@X1Fhi", {ColourCode{0x1F}, ShownBytes{"hi"}}},
      {"a@X07b@X8ec@XF0", {ShownBytes{"a"}, ColourCode{0x07}, ShownBytes{"b"}, ColourCode{0x8E}, ShownBytes{"c"},
                           ColourCode{0xF0}}},
      {"@X01@X05", {ColourCode{0x01}, ColourCode{0x05}}},
  });
}

TEST(DisplayCodes, AColourCodeWithoutTwoHexadecimalDigitsIsShown) {
  expectSplits({
      {"@XZZ one", {ShownBytes{"@XZZ one"}}},
      {"@X1G", {ShownBytes{"@X1G"}}},
      {"end @X0", {ShownBytes{"end @X0"}}},
      {"@X", {ShownBytes{"@X"}}},
      {"@x07", {ShownBytes{"@x07"}}},
      {"@X@X07", {ShownBytes{"@X"}, ColourCode{0x07}}},
      {"@X 7F", {ShownBytes{"@X 7F"}}},
  });
}

TEST(DisplayCodes, ClsBetweenAtSignsClearsTheScreen) {
  expectSplits({
      {"@CLS@@X01", {ClearScreen{}, ColourCode{0x01}}},
      {"a@CLS@b", {ShownBytes{"a"}, ClearScreen{}, ShownBytes{"b"}}},
      {"@CLS @cls@ @CLS", {ShownBytes{"@CLS @cls@ @CLS"}}},
  });
}

TEST(DisplayCodes, OtherAtSignsAndControlBytesAreShown) {
  expectSplits({
      {"sysop@bbs @USER@ @@", {ShownBytes{"sysop@bbs @USER@ @@"}}},
      {"@@X07", {ShownBytes{"@"}, ColourCode{0x07}}},
      {std::string("\b\r\n\x01\0@", 6), {ShownBytes{std::string_view("\b\r\n\x01\0@", 6)}}},
      {"", {}},
  });
}

}  // namespace
