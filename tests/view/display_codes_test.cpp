/*
 * Checks how a splitter divides a display file into bytes to show, colour codes and clear-screen
 * codes. Each case goes through expectSplits, which has splitInParts feed the file whole and then
 * cut in two at each place. Shown bytes that arrive in several pieces are joined first, so the
 * expected list is the same wherever the cut falls. The pieces returned point into strings that
 * the caller holds, which must stay untouched until the comparison is done.
 */
#include "dos_screen/display_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace view {

// Readable failures: the pieces as the file spells them.
void PrintTo(const dos_screen::ShownBytes& shown, std::ostream* out) { *out << testing::PrintToString(std::string(shown.bytes)); }
void PrintTo(const dos_screen::ColourCode& colour, std::ostream* out) { *out << "colour " << std::hex << int{colour.attribute}; }
void PrintTo(const dos_screen::ClearScreen&, std::ostream* out) { *out << "clear"; }

}  // namespace view

namespace {

using dos_screen::ClearScreen;
using dos_screen::ColourCode;
using dos_screen::DisplayPiece;
using dos_screen::ShownBytes;

// Two shown pieces never stand side by side in the expected list, because splitInParts joins them.
struct SplitCase {
  std::string file;
  std::vector<dos_screen::DisplayPiece> pieces;
};

// The pieces of a file handed over in parts cut at `cuts`, the shown bytes
// of neighbouring pieces joined (they point into the part or the splitter,
// so they are copied at once).
std::vector<dos_screen::DisplayPiece> splitInParts(std::string_view file, const std::vector<std::size_t>& cuts,
                                       std::vector<std::string>& shownTexts) {
  dos_screen::DisplayCodeSplitter splitter;
  std::vector<dos_screen::DisplayPiece> pieces;
  std::vector<std::variant<std::string, dos_screen::DisplayPiece>> joined;
  // Reads the whole of pieces and does not clear it, so it counts on split and finish to fill the
  // vector afresh at each call.
  const auto take = [&] {
    for (const dos_screen::DisplayPiece& piece : pieces) {
      if (const auto* shown = std::get_if<dos_screen::ShownBytes>(&piece)) {
        // A new text starts only after a code or at the beginning. An "@" and a "Z" that come from
        // different parts thus end up in one string.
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
  // Hands over a code that was begun but not completed when the file ended, such as the "@X0" of
  // "end @X0", which is then shown as text.
  splitter.finish(pieces);
  take();
  shownTexts.clear();
  // The pieces below point into these strings, and a short string keeps its bytes inside the
  // object. Without the room reserved, growing the vector would move the strings and leave earlier
  // pieces dangling.
  shownTexts.reserve(joined.size());
  std::vector<dos_screen::DisplayPiece> result;
  for (const auto& piece : joined) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      result.emplace_back(dos_screen::ShownBytes{shownTexts.emplace_back(*text)});
    } else {
      result.push_back(std::get<dos_screen::DisplayPiece>(piece));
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
    // Cuts at 0 and at the full size are included, so an empty first or last part is tried too.
    for (std::size_t cut = 0; cut <= split.file.size(); ++cut) {
      EXPECT_EQ(splitInParts(split.file, {cut}, texts), split.pieces) << "cut after " << cut << " bytes";
    }
  }
}

TEST(DisplayCodes, ColourCodesGiveBackgroundThenForeground) {
  expectSplits({
      {"@X1Fhi", {dos_screen::ColourCode{0x1F}, dos_screen::ShownBytes{"hi"}}},
      {"a@X07b@X8ec@XF0", {dos_screen::ShownBytes{"a"}, dos_screen::ColourCode{0x07}, dos_screen::ShownBytes{"b"}, dos_screen::ColourCode{0x8E}, dos_screen::ShownBytes{"c"},
                           dos_screen::ColourCode{0xF0}}},
      {"@X01@X05", {dos_screen::ColourCode{0x01}, dos_screen::ColourCode{0x05}}},
  });
}

// A code that fails gives back what follows it: in "@X@X07" the second "@" still starts a real
// colour code.
TEST(DisplayCodes, AColourCodeWithoutTwoHexadecimalDigitsIsShown) {
  expectSplits({
      {"@XZZ one", {dos_screen::ShownBytes{"@XZZ one"}}},
      {"@X1G", {dos_screen::ShownBytes{"@X1G"}}},
      {"end @X0", {dos_screen::ShownBytes{"end @X0"}}},
      {"@X", {dos_screen::ShownBytes{"@X"}}},
      {"@x07", {dos_screen::ShownBytes{"@x07"}}},
      {"@X@X07", {dos_screen::ShownBytes{"@X"}, dos_screen::ColourCode{0x07}}},
      {"@X 7F", {dos_screen::ShownBytes{"@X 7F"}}},
  });
}

// The closing "@" belongs to the code and cannot open another. After "@CLS@" the rest of
// "@CLS@X07" is therefore the plain text "X07".
TEST(DisplayCodes, ClsBetweenAtSignsClearsTheScreen) {
  expectSplits({
      {"@CLS@@X01", {dos_screen::ClearScreen{}, dos_screen::ColourCode{0x01}}},
      {"a@CLS@b", {dos_screen::ShownBytes{"a"}, dos_screen::ClearScreen{}, dos_screen::ShownBytes{"b"}}},
      {"@CLS @cls@ @CLS", {dos_screen::ShownBytes{"@CLS @cls@ @CLS"}}},
      {"@CLS@CLS@", {dos_screen::ClearScreen{}, dos_screen::ShownBytes{"CLS@"}}},
      {"@CLS@X07", {dos_screen::ClearScreen{}, dos_screen::ShownBytes{"X07"}}},
  });
}

// The length 6 is given because the text holds a zero byte, at which a plain literal would end.
TEST(DisplayCodes, OtherAtSignsAndControlBytesAreShown) {
  expectSplits({
      {"sysop@bbs @USER@ @@", {dos_screen::ShownBytes{"sysop@bbs @USER@ @@"}}},
      {"@@X07", {dos_screen::ShownBytes{"@"}, dos_screen::ColourCode{0x07}}},
      {std::string("\b\r\n\x01\0@", 6), {dos_screen::ShownBytes{std::string_view("\b\r\n\x01\0@", 6)}}},
      {"", {}},
  });
}

// Each part is a single byte, so "@CLS@" is spread over five parts. The splitter has to carry a
// begun code through more than one call.
TEST(DisplayCodes, ACodeCutByTheEndOfEveryPartIsFound) {
  std::vector<std::string> texts;
  const std::string file = "a@X1Fb@CLS@c@X0";
  std::vector<std::size_t> everyByte;
  for (std::size_t cut = 1; cut < file.size(); ++cut) {
    everyByte.push_back(cut);
  }
  EXPECT_EQ(splitInParts(file, everyByte, texts),
            (std::vector<dos_screen::DisplayPiece>{dos_screen::ShownBytes{"a"}, dos_screen::ColourCode{0x1F}, dos_screen::ShownBytes{"b"}, dos_screen::ClearScreen{},
                                       dos_screen::ShownBytes{"c@X0"}}));
}

}  // namespace
