#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialects/dialect.h"
#include "exports/screen_exports.h"

namespace {

using dialects::Bit7;
using dialects::Dialect;

struct Exported {
  std::string bytes;
  view::ChangedCells changed;
};

Exported exportRows(Dialect dialect, const std::vector<view::ScreenRow>& rows, Bit7 bitSeven = Bit7::blink) {
  view::DialectExport screenExport(dialect, bitSeven);
  Exported exported;
  screenExport.begin(exported.bytes);
  for (const view::ScreenRow& row : rows) {
    screenExport.row(row, exported.bytes);
  }
  screenExport.end(exported.bytes);
  exported.changed = screenExport.changedCells();
  return exported;
}

// A row of `text` in one attribute, blanks after it.
view::ScreenRow rowOf(std::string_view text, std::uint8_t attribute = 0x07) {
  view::ScreenRow row{};
  for (std::size_t column = 0; column < text.size(); ++column) {
    row[column] = view::ScreenCell{static_cast<std::uint8_t>(text[column]), attribute};
  }
  return row;
}

// Every attribute once, on a glyph that shows it, 16 to a row.
std::vector<view::ScreenRow> everyAttribute() {
  std::vector<view::ScreenRow> rows;
  for (int first = 0; first < 256; first += 16) {
    view::ScreenRow row{};
    for (int attribute = first; attribute < first + 16; ++attribute) {
      row[static_cast<std::size_t>(attribute - first)] = view::ScreenCell{'x', static_cast<std::uint8_t>(attribute)};
    }
    rows.push_back(row);
  }
  return rows;
}

struct ChangeCase {
  std::string name;
  Dialect dialect;
  std::vector<view::ScreenRow> rows;
  Bit7 bitSeven;
  long long count;
  long long firstRow;
  int firstColumn;
};

class ChangedCells : public testing::TestWithParam<ChangeCase> {};

// What a dialect cannot show is counted, the first one placed; what shows
// the same (a blank's foreground, a blink on a blank) is not.
TEST_P(ChangedCells, AreCountedAndTheFirstIsPlaced) {
  const ChangeCase& change = GetParam();
  const view::ChangedCells changed = exportRows(change.dialect, change.rows, change.bitSeven).changed;
  EXPECT_EQ(changed.count, change.count);
  if (change.count > 0) {
    EXPECT_EQ(changed.firstRow, change.firstRow);
    EXPECT_EQ(changed.firstColumn, change.firstColumn);
  }
}

view::ScreenRow withCell(view::ScreenRow row, std::size_t column, view::ScreenCell cell) {
  row[column] = cell;
  return row;
}

const view::ScreenRow kFullRow = rowOf(std::string(view::kScreenColumns, '='));
const view::ScreenRow kBlueToTheEnd = withCell(rowOf(std::string(view::kScreenColumns, ' '), 0x17), 0, {'a', 0x17});

INSTANTIATE_TEST_SUITE_P(
    Dialects, ChangedCells,
    testing::Values(
        ChangeCase{"AllAttributesInAnsiUtf8", Dialect::ansiUtf8, everyAttribute(), Bit7::blink, 0, 0, 0},
        ChangeCase{"AllAttributesInCtrlA", Dialect::ctrlA, everyAttribute(), Bit7::blink, 0, 0, 0},
        ChangeCase{"AllAttributesInPipe", Dialect::pipe, everyAttribute(), Bit7::brightBackground, 0, 0, 0},
        ChangeCase{"AllAttributesInWildcat", Dialect::wildcat, everyAttribute(), Bit7::blink, 0, 0, 0},
        // An attribute byte 26 would end the text: the bright bit flips.
        ChangeCase{"EndOfTextAttributeInAvatar", Dialect::avatar, everyAttribute(), Bit7::blink, 2, 2, 11},
        // @X00 and @XFF are save and restore: the two cells get another colour.
        ChangeCase{"SaveAndRestoreInPcb", Dialect::pcb, everyAttribute(), Bit7::blink, 2, 1, 1},
        // |00-|23 have no bit 7: the 128 cells with it lose it.
        ChangeCase{"BitSevenInMystic", Dialect::mystic, everyAttribute(), Bit7::blink, 128, 9, 1},
        // A blink on a blank shows nothing; a bright background does.
        ChangeCase{"BlinkingBlankInMystic", Dialect::mystic, {withCell(rowOf("a b"), 1, {' ', 0x87})}, Bit7::blink, 0,
                   0, 0},
        ChangeCase{"BrightBlankInMystic", Dialect::mystic, {withCell(rowOf("a b"), 1, {' ', 0x87})},
                   Bit7::brightBackground, 1, 1, 2},
        ChangeCase{"BlackBlankInPcb", Dialect::pcb, {withCell(rowOf("a b"), 1, {' ', 0x00})}, Bit7::blink, 0, 0, 0},
        // Bytes that readers act on: a look-alike, counted; UTF-8 shows them all.
        ChangeCase{"ControlBytesInPcb", Dialect::pcb, {rowOf("a\x07\x1b\x0c"), rowOf("\x1a")}, Bit7::blink, 4, 1, 2},
        // Synchronet, the export's host, reads Ctrl-A in every file.
        ChangeCase{"CtrlAsOwnByteInPcb", Dialect::pcb, {rowOf("ab"), rowOf("c\x01" "d")}, Bit7::blink, 1, 2, 2},
        ChangeCase{"CtrlAsOwnByteInWildcat", Dialect::wildcat, {rowOf("c\x01" "d")}, Bit7::blink, 1, 1, 2},
        ChangeCase{"CtrlAsOwnByteInPipe", Dialect::pipe, {rowOf("c\x01" "d")}, Bit7::blink, 1, 1, 2},
        ChangeCase{"ControlBytesInAnsiUtf8", Dialect::ansiUtf8, {rowOf("a\x07\x1b\x0c\x01\x16\x19")}, Bit7::blink, 0,
                   0, 0},
        ChangeCase{"CtrlAsOwnByte", Dialect::ctrlA, {rowOf("ab"), rowOf("c\x01\x16")}, Bit7::blink, 1, 2, 2},
        ChangeCase{"AvatarsOwnBytes", Dialect::avatar, {rowOf("a\x01\x16\x19")}, Bit7::blink, 2, 1, 3},
        // WWIV takes a heart and the byte after it for a colour, byte 15 and
        // two more for a macro.
        ChangeCase{"WwivsOwnBytes", Dialect::wwiv, {rowOf("ab"), rowOf("c\x03" "d\x0f" "ef")}, Bit7::blink, 2, 2, 2},
        ChangeCase{"NulIsABlankEverywhere", Dialect::pipe, {rowOf(std::string("a\0b", 3))}, Bit7::blink, 0, 0, 0},
        // No row relies on the last column's wrap.
        ChangeCase{"FullRowInPcb", Dialect::pcb, {rowOf("a"), kFullRow}, Bit7::blink, 1, 2, 80},
        ChangeCase{"FullRowInAnsiUtf8", Dialect::ansiUtf8, {kFullRow}, Bit7::blink, 1, 1, 80},
        ChangeCase{"BlanksToTheEndInAnsiUtf8", Dialect::ansiUtf8, {kBlueToTheEnd}, Bit7::blink, 0, 0, 0},
        ChangeCase{"BlanksToTheEndInAvatar", Dialect::avatar, {kBlueToTheEnd}, Bit7::blink, 0, 0, 0},
        ChangeCase{"BlanksToTheEndInWwiv", Dialect::wwiv, {kBlueToTheEnd}, Bit7::blink, 1, 1, 80},
        ChangeCase{"OneBlankAtTheEndInAnsiUtf8", Dialect::ansiUtf8, {withCell(kFullRow, 79, {' ', 0x17})}, Bit7::blink,
                   0, 0, 0},
        ChangeCase{"TextUpToColumn79", Dialect::wwiv, {rowOf(std::string(79, '='))}, Bit7::blink, 0, 0, 0}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// Every colour code that a reader finds in the export, by the pattern
// that reader looks for.
std::vector<std::string> codesFound(const std::string& bytes, const std::regex& code) {
  std::vector<std::string> codes;
  for (auto match = std::sregex_iterator(bytes.begin(), bytes.end(), code); match != std::sregex_iterator(); ++match) {
    codes.push_back(match->str(1));
  }
  return codes;
}

// The family's hosts read @X00 and @XFF as save and restore, and hex in
// uppercase only, whatever the text holds.
TEST(PcbExport, NeverWritesSaveOrRestoreAndOnlyUppercaseHex) {
  std::vector<view::ScreenRow> rows = everyAttribute();
  rows.push_back(rowOf("@X00 @XFF @Xff @X1f @07@ @ff@"));
  const std::vector<std::pair<Dialect, std::regex>> readings{
      {Dialect::pcb, std::regex("@X([0-9A-Fa-f]{2})")},
      {Dialect::wildcat, std::regex("@([0-9A-Fa-f]{2})@")},
  };
  for (const auto& [dialect, code] : readings) {
    const std::vector<std::string> codes = codesFound(exportRows(dialect, rows).bytes, code);
    EXPECT_GE(codes.size(), 254U) << dialects::nameOf(dialect);
    for (const std::string& hex : codes) {
      EXPECT_TRUE(std::regex_match(hex, std::regex("[0-9A-F]{2}"))) << dialects::nameOf(dialect) << ": " << hex;
      if (dialect == Dialect::pcb) {
        EXPECT_TRUE(hex != "00" && hex != "FF") << hex;
      }
    }
  }
}

struct EndCase {
  Dialect dialect;
  std::string_view end;  // the text's last bytes, where the dialect has an end of its own
};

// Every glyph in every colour: WWIV's export writes neither byte that
// starts one of its codes before a glyph, whatever the text.
TEST(WwivExport, NeverWritesAHeartOrAMacroByte) {
  std::vector<view::ScreenRow> rows;
  for (int first = 0; first < 256; first += 16) {
    view::ScreenRow row{};
    for (int cell = 0; cell < 16; ++cell) {
      const auto byte = static_cast<std::uint8_t>(first + cell);
      row[static_cast<std::size_t>(cell)] = view::ScreenCell{byte, static_cast<std::uint8_t>(0xFF - byte)};
    }
    rows.push_back(row);
  }
  const std::string bytes = exportRows(Dialect::wwiv, rows).bytes;
  EXPECT_EQ(bytes.find('\x03'), std::string::npos);
  EXPECT_EQ(bytes.find('\x0f'), std::string::npos);
}

// ENiGMA½ expands "%" and two capitals in its art as its own codes (a
// user's name): the colour comes between, in UTF-8 art as in the others.
TEST(DialectExport, BreaksUpTextThatEnigmaTakesForItsCodes) {
  for (const Dialect dialect : dialects::everyDialect()) {
    if (dialect == Dialect::ansi) {
      continue;  // the screen's own export
    }
    SCOPED_TRACE(dialects::nameOf(dialect));
    const std::string bytes = exportRows(dialect, {rowOf("by %UN, 50%", 0x1E)}).bytes;
    EXPECT_EQ(bytes.find("%UN"), std::string::npos) << bytes;
  }
}

// The end of the text as the hosts expect it: Ctrl-A's own end code, and
// no byte 26 elsewhere, which Synchronet and Mystic show where no SAUCE
// record follows.
TEST(DialectExport, EndsTheTextAsItsHostsExpect) {
  const std::vector<EndCase> cases{
      {Dialect::pcb, ""},    {Dialect::wildcat, ""}, {Dialect::ctrlA, "\x01Z\x1a"}, {Dialect::pipe, ""},
      {Dialect::mystic, ""}, {Dialect::wwiv, ""},    {Dialect::avatar, ""},         {Dialect::ansiUtf8, "\x1b[0m"},
  };
  for (const EndCase& expected : cases) {
    SCOPED_TRACE(dialects::nameOf(expected.dialect));
    const std::string bytes = exportRows(expected.dialect, {rowOf("end \x1a", 0x9E)}).bytes;
    EXPECT_TRUE(bytes.ends_with(expected.end));
    const std::size_t endOfFile = bytes.find('\x1a');
    EXPECT_EQ(endOfFile, expected.end.ends_with('\x1a') ? bytes.size() - 1 : std::string::npos);
  }
}

}  // namespace
