#include "view/display_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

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

// The pieces of a file handed over in parts cut at `cuts`, the shown bytes
// of neighbouring pieces joined (they point into the splitter, so they are
// copied at once).
std::vector<DisplayPiece> splitInParts(std::string_view file, const std::vector<std::size_t>& cuts,
                                       std::vector<std::string>& shownTexts) {
  view::DisplayCodeSplitter splitter;
  std::vector<DisplayPiece> pieces;
  std::vector<std::variant<std::string, DisplayPiece>> joined;
  const auto take = [&] {
    for (const DisplayPiece& piece : pieces) {
      if (const auto* shown = std::get_if<ShownBytes>(&piece)) {
        if (joined.empty() || !std::holds_alternative<std::string>(joined.back())) {
          joined.emplace_back(std::string());
        }
        std::get<std::string>(joined.back()) += shown->bytes;
      } else {
        joined.emplace_back(piece);
      }
    }
  };
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    splitter.split(file.substr(from, cut - from), pieces);
    take();
    from = cut;
  }
  splitter.split(file.substr(from), pieces);
  take();
  splitter.finish(pieces);
  take();
  shownTexts.clear();
  shownTexts.reserve(joined.size());
  std::vector<DisplayPiece> result;
  for (const auto& piece : joined) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      result.emplace_back(ShownBytes{shownTexts.emplace_back(*text)});
    } else {
      result.push_back(std::get<DisplayPiece>(piece));
    }
  }
  return result;
}

// Whole, and cut into two parts at every place, so that a code cut by the
// end of a part is still found.
void expectSplits(const std::vector<SplitCase>& cases) {
  for (const SplitCase& split : cases) {
    SCOPED_TRACE(split.file);
    std::vector<std::string> texts;
    EXPECT_EQ(splitInParts(split.file, {}, texts), split.pieces);
    for (std::size_t cut = 0; cut <= split.file.size(); ++cut) {
      EXPECT_EQ(splitInParts(split.file, {cut}, texts), split.pieces) << "cut after " << cut << " bytes";
    }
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
      {"@CLS@CLS@", {ClearScreen{}, ShownBytes{"CLS@"}}},
      {"@CLS@X07", {ClearScreen{}, ShownBytes{"X07"}}},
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

TEST(DisplayCodes, ACodeCutByTheEndOfEveryPartIsFound) {
  std::vector<std::string> texts;
  const std::string file = "a@X1Fb@CLS@c@X0";
  std::vector<std::size_t> everyByte;
  for (std::size_t cut = 1; cut < file.size(); ++cut) {
    everyByte.push_back(cut);
  }
  EXPECT_EQ(splitInParts(file, everyByte, texts),
            (std::vector<DisplayPiece>{ShownBytes{"a"}, ColourCode{0x1F}, ShownBytes{"b"}, ClearScreen{},
                                       ShownBytes{"c@X0"}}));
}

}  // namespace
