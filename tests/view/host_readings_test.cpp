// Each host's table against byte sequences whose reading its source
// states, read through the caller's screen as the host reads them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/hosts.h"
#include "screen/caller_screen.h"

namespace {

using dialects::Bit7;
using dialects::Dialect;
using view::ScreenCell;
using view::ScreenRow;

struct HostScreen {
  std::vector<ScreenRow> rows;
  Bit7 bit7;
  std::optional<std::string> failure;
};

HostScreen hostScreenOf(std::string_view hostName, Dialect dialect, std::string_view file) {
  const dialects::Host* host = dialects::hostNamed(hostName);
  EXPECT_NE(host, nullptr) << hostName;
  const dialects::ReadingOfHost reading = dialects::readingOf(*host, dialect);
  HostScreen screen;
  view::CallerScreen caller([&](const ScreenRow& row) { screen.rows.push_back(row); }, reading.readAs,
                            reading.rules);
  caller.show(file);
  caller.endFile();
  caller.finish();
  screen.bit7 = caller.bit7();
  screen.failure = caller.reader().failure();
  return screen;
}

std::string textOf(const ScreenRow& row) {
  std::string text;
  for (const auto& cell : row) {
    text += static_cast<char>(cell.byte);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct HostCase {
  std::string name;
  std::string host;
  Dialect dialect;
  std::string file;
  std::vector<std::string> rows;
  std::optional<ScreenCell> lastRowsFirstCell;  // where the case is about a colour
  Bit7 bit7 = Bit7::blink;
  bool fails = false;
};

void PrintTo(const HostCase& hostCase, std::ostream* out) { *out << hostCase.name; }

class HostReadings : public testing::TestWithParam<HostCase> {};

TEST_P(HostReadings, AreAsTheirSourcesState) {
  const HostCase& hostCase = GetParam();
  const HostScreen screen = hostScreenOf(hostCase.host, hostCase.dialect, hostCase.file);
  std::vector<std::string> texts;
  for (const auto& row : screen.rows) {
    texts.push_back(textOf(row));
  }
  EXPECT_EQ(texts, hostCase.rows);
  if (hostCase.lastRowsFirstCell) {
    ASSERT_FALSE(screen.rows.empty());
    EXPECT_EQ(screen.rows.back()[0], *hostCase.lastRowsFirstCell);
  }
  EXPECT_EQ(screen.bit7, hostCase.bit7);
  EXPECT_EQ(screen.failure.has_value(), hostCase.fails);
}

const std::string kSauce = "SAUCE00" + std::string(121, ' ');
const std::string kIceSauce = [] {
  std::string sauce = kSauce;
  sauce[105] = '\x01';
  return sauce;
}();
const std::string kFullRow(view::kScreenColumns, '=');

INSTANTIATE_TEST_SUITE_P(
    Hosts, HostReadings,
    testing::Values(
        // Synchronet: @X00 and @XFF keep and take back the colour; byte 26
        // ends the text only before a SAUCE record; pipe colours go back to
        // light grey at a newline; Ctrl-A E is its own bright background.
        HostCase{"SynchronetSavesAndRestores", "synchronet", Dialect::pcb, "@X1F@X00@X4E@XFFa", {"a"},
                 ScreenCell{'a', 0x1F}},
        HostCase{"SynchronetShowsByte26WithoutSauce", "synchronet", Dialect::pcb, "a\x1a" "b", {"a\x1a" "b"}, std::nullopt},
        HostCase{"SynchronetStopsAtByte26BeforeSauce", "synchronet", Dialect::pcb, "a\x1a" + kSauce, {"a"}, std::nullopt},
        HostCase{"SynchronetResetsPipeColoursAtANewline", "synchronet", Dialect::pipe, "|12a\r\nb", {"a", "b"},
                 ScreenCell{'b', 0x07}},
        HostCase{"SynchronetBrightBackgroundByCtrlAE", "synchronet", Dialect::ctrlA, "\x01" "E\x01" "4a", {"a"},
                 ScreenCell{'a', 0x97}, Bit7::brightBackground},
        HostCase{"SynchronetsTerminalWrapsOnlyWithTheNextGlyph", "synchronet", Dialect::ansi, kFullRow + "\r\nb",
                 {kFullRow, "b"}, std::nullopt},
        // Mystic 1.10: |24 to |31 are text, "|" and two capitals its own
        // codes, byte 26 and SAUCE shown.
        HostCase{"MysticShowsPipe24AsText", "mystic", Dialect::pipe, "|24a", {"|24a"}, std::nullopt},
        HostCase{"MysticsOwnCodes", "mystic", Dialect::mystic, "a|CLb|UNc", {"a", "bc"}, std::nullopt},
        HostCase{"MysticShowsSauce", "mystic", Dialect::ansi, "a\x1a" + kSauce, {"a\x1aSAUCE00", ""}, std::nullopt},
        // ENiGMA½: @X in art is not converted; a SAUCE record's iCE flag
        // turns bit 7 into a bright background.
        HostCase{"EnigmaLeavesAtXAsText", "enigma", Dialect::pcb, "@X1Fa", {"@X1Fa"}, ScreenCell{'@', 0x07}},
        HostCase{"EnigmaIceColoursFromSauce", "enigma", Dialect::ansi, "\x1b[5ma\x1a" + kIceSauce, {"a"},
                 ScreenCell{'a', 0x87}, Bit7::brightBackground},
        // WWIV: one digit is enough, and the colour goes back after a line
        // feed on a line with a code.
        HostCase{"WwivResetsAfterALineWithACode", "wwiv", Dialect::wwiv, "|4a\r\nb", {"a", "b"},
                 ScreenCell{'b', 0x07}},
        // Talisman: pipe colours carry over a newline.
        HostCase{"TalismanCarriesPipeColours", "talisman", Dialect::pipe, "|12a\r\nb", {"a", "b"},
                 ScreenCell{'b', 0x0C}},
        // A Mystic .asc goes to Talisman as plain pipe: |CL is no code there.
        HostCase{"TalismanReadsMysticsPipeAsItsOwn", "talisman", Dialect::mystic, "|12a|CLb", {"a|CLb"},
                 ScreenCell{'a', 0x0C}},
        // libansilove: bit 7 of @X a bright background, lowercase hex fails
        // the picture, a lone "@" is dropped, @X00 is a colour, a byte that
        // is no digit counts as 0.
        HostCase{"LibansiloveBrightBackground", "libansilove", Dialect::pcb, "@X8Fa", {"a"}, ScreenCell{'a', 0x8F},
                 Bit7::brightBackground},
        HostCase{"LibansiloveFailsOnLowercaseHex", "libansilove", Dialect::pcb, "a@X1fb", {"a"}, std::nullopt,
                 Bit7::brightBackground, true},
        HostCase{"LibansiloveDropsALoneAt", "libansilove", Dialect::pcb, "me@board", {"meboard"}, std::nullopt,
                 Bit7::brightBackground},
        HostCase{"LibansiloveReadsAtX00AsAColour", "libansilove", Dialect::pcb, "@X1F@X00a", {"a"},
                 ScreenCell{'a', 0x00}, Bit7::brightBackground},
        HostCase{"LibansiloveCountsANonDigitAs0", "libansilove", Dialect::pcb, "@XG9a", {"a"}, ScreenCell{'a', 0x09},
                 Bit7::brightBackground},
        HostCase{"LibansiloveWrapsInTheLastColumn", "libansilove", Dialect::pcb, kFullRow + "\r\nb",
                 {kFullRow, "", "b"}, std::nullopt, Bit7::brightBackground},
        // A dialect a host does not read goes out as text.
        HostCase{"AHostShowsADialectItDoesNotReadAsText", "wwiv", Dialect::ctrlA, "\x01Ra", {"\x01Ra"}, std::nullopt}),
    [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

TEST(HostTables, EachNamesItsSourceAndReadsAtLeastOneDialect) {
  ASSERT_EQ(dialects::everyHost().size(), 6U);
  for (const dialects::Host& host : dialects::everyHost()) {
    EXPECT_FALSE(host.source.empty()) << host.name;
    EXPECT_FALSE(host.readings.empty()) << host.name;
    EXPECT_EQ(dialects::hostNamed(host.name), &host);
  }
  EXPECT_EQ(dialects::hostNamed("pcboard"), nullptr);
}

}  // namespace
