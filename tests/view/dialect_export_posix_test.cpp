#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/hosts.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"
#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;

constexpr int kAttributeRows = 16;
constexpr int kCellsPerRow = 16;
constexpr std::string_view kUppercaseHex = "0123456789ABCDEF";

testing_support::RunResult runViewer(std::vector<std::string> arguments) {
  return runProgram(kViewer, testing_support::runOptionsWith(std::move(arguments)));
}

// The glyph of each attribute's cell in the fixture: the byte of the same
// number, but for the bytes that move the caller's cursor and byte 26,
// which ends a .pcb file's text.
std::uint8_t glyphOfCell(int attribute) {
  constexpr std::array<int, 4> kActingBytes{8, 10, 13, 26};
  return std::ranges::find(kActingBytes, attribute) != kActingBytes.end() ? 'x' : static_cast<std::uint8_t>(attribute);
}

// @X00 and @XFF keep and take back the attribute in a .pcb file: those two
// cells stand in the colour before them.
bool hasItsOwnCode(int attribute) { return attribute != 0x00 && attribute != 0xFF; }

// Every attribute that @X sets, 16 to a row, each on its own glyph: almost
// every glyph, in every colour.
std::string everyAttributeAndGlyph() {
  std::string file;
  for (int row = 0; row < kAttributeRows; ++row) {
    for (int cell = 0; cell < kCellsPerRow; ++cell) {
      const int attribute = row * kCellsPerRow + cell;
      file += "@X";
      file += kUppercaseHex[attribute >> 4];
      file += kUppercaseHex[attribute & 0xF];
      file += static_cast<char>(glyphOfCell(attribute));
    }
    file += "@X07\r\n";
  }
  return file;
}

struct TerminalColours {
  testing_support::ScreenColour foreground;
  testing_support::ScreenColour background;
  bool blinking;
};

// What a UTF-8 terminal shows for an attribute: the 16 colours in ANSI's
// order, bit 7 blinking or, in iCE colours, brightening the background.
TerminalColours coloursOf(int attribute, bool ice) {
  const int foreground = attribute & dos_screen::kForegroundBits;
  const int background = (attribute & dos_screen::kBackgroundBits) >> dos_screen::kBackgroundShift;
  const bool bitSeven = (attribute & dos_screen::kBlinkBit) != 0;
  const int brightForeground = (foreground & dos_screen::kBrightBit) != 0 ? 8 : 0;
  const int brightBackground = bitSeven && ice ? 8 : 0;
  return {dos_screen::kAnsiColourOfIbm[foreground & dos_screen::kBaseColourBits] + brightForeground,
          dos_screen::kAnsiColourOfIbm[background] + brightBackground, bitSeven && !ice};
}

class AnsiUtf8OnATerminal : public testing::TestWithParam<bool> {};

// The export drawn by a real terminal emulator shows the caller's screen:
// every glyph in every colour, on a screen cleared and homed first.
TEST_P(AnsiUtf8OnATerminal, ShowsEveryGlyphInEveryColour) {
  const bool ice = GetParam();
  TempDir dir;
  writeFile(dir / "all.pcb", everyAttributeAndGlyph());
  testing_support::TerminalOptions options =
      testing_support::terminalOptionsWith({"--format", "ansi-utf8", dir / "all.pcb"});
  if (ice) {
    options.arguments.insert(options.arguments.begin(), "--ice");
  }
  options.earlierOutput = "an earlier screen\r\nof text\r\n";
  options.standardErrorApart = true;
  testing_support::FinishedTerminalRun run(kViewer, options);
  ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
  EXPECT_EQ(run.screen.standardError(), "");
  EXPECT_EQ(run.screen.rowShowing("earlier"), 0) << run.screen.screenText();
  for (int row = 0; row < kAttributeRows; ++row) {
    for (int cell = 0; cell < kCellsPerRow; ++cell) {
      const int attribute = row * kCellsPerRow + cell;
      const int column = cell + 1;
      const TerminalColours expected = coloursOf(attribute, ice);
      const std::string glyph(dos_screen::glyphOf(glyphOfCell(attribute)));
      SCOPED_TRACE("attribute " + std::to_string(attribute));
      if (!hasItsOwnCode(attribute)) {
        continue;
      }
      EXPECT_EQ(run.screen.character(row + 1, column), glyph);
      EXPECT_EQ(run.screen.foreground(row + 1, column), expected.foreground);
      EXPECT_EQ(run.screen.background(row + 1, column), expected.background);
      EXPECT_EQ(run.screen.blinking(row + 1, column), expected.blinking);
    }
    EXPECT_EQ(run.screen.shown(row + 1, kCellsPerRow + 1, 80), std::string(80 - kCellsPerRow, ' ')) << row;
  }
  EXPECT_EQ(run.screen.row(kAttributeRows + 1), "");
}

INSTANTIATE_TEST_SUITE_P(BitSeven, AnsiUtf8OnATerminal, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Ice" : "Blink"; });

// What is in the directory besides the given names.
std::vector<std::string> othersIn(const TempDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename();
    if (std::ranges::find(expected, name) == expected.end()) {
      others.push_back(name);
    }
  }
  return others;
}

constexpr std::string_view kWithCtrlAsByte = "@X1Fa\x01" "b\r\nc\r\n";

// A changed cell is reported with the first one's place; the export is
// still made, and exits 0.
TEST(DialectExport, SaysHowManyCellsChangedAndWhereTheFirstIs) {
  TempDir dir;
  writeFile(dir / "in.pcb", std::string(kWithCtrlAsByte) + "\x01\x01");
  writeFile(dir / "out", "the old export");
  const auto run = runViewer({"--format", "ctrla", "-o", dir / "out", dir / "in.pcb"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError,
            "quellox-view: " + (dir / "in.pcb") +
                ": 3 cells changed by --format ctrla, the first at row 1, column 2\n");
  EXPECT_NE(readFile(dir / "out"), "the old export");
}

// --strict fails a changed cell with nothing written: the old output keeps
// its bytes, nothing is left beside it, and standard output gets nothing.
TEST(DialectExport, StrictLeavesTheOldOutputWhereACellWouldChange) {
  TempDir dir;
  writeFile(dir / "in.pcb", std::string(kWithCtrlAsByte));
  writeFile(dir / "out", "the old export");
  const std::string message =
      "quellox-view: " + (dir / "in.pcb") + ": 1 cell changed by --format ctrla, the first at row 1, column 2; " +
      "nothing written (--strict)\n";
  const auto toFile = runViewer({"--format", "ctrla", "--strict", "-o", dir / "out", dir / "in.pcb"});
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_EQ(toFile.standardError, message);
  EXPECT_EQ(readFile(dir / "out"), "the old export");
  EXPECT_EQ(othersIn(dir, {"in.pcb", "out"}), std::vector<std::string>{});
  const auto toStandardOutput = runViewer({"--format=ctrla", "--strict", dir / "in.pcb"});
  EXPECT_EQ(toStandardOutput.exitCode, 1);
  EXPECT_EQ(toStandardOutput.standardError, message);
  EXPECT_EQ(toStandardOutput.standardOutput, "");
  EXPECT_EQ(readFile(dir / "in.pcb"), kWithCtrlAsByte);
}

// The strict export counts the cells of the screen that the file's own
// dialect draws: Ctrl-A's blink, which Mystic's codes cannot set.
TEST(DialectExport, StrictReadsTheFileInItsOwnDialect) {
  TempDir dir;
  writeFile(dir / "in.asc", "\x01Ibl\x01Nok\r\n");
  const auto run = runViewer({"--from", "ctrla", "--format", "mystic", "--strict", "-o", dir / "out", dir / "in.asc"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, "quellox-view: " + (dir / "in.asc") +
                                   ": 2 cells changed by --format mystic, the first at row 1, column 1; nothing "
                                   "written (--strict)\n");
  EXPECT_FALSE(testing_support::fileExists(dir / "out"));
}

// Where no cell changes, --strict writes the export as without it.
TEST(DialectExport, StrictWritesAnExportThatChangesNothing) {
  TempDir dir;
  writeFile(dir / "in.pcb", std::string(kWithCtrlAsByte));
  writeFile(dir / "out", "the old export");
  const auto strict = runViewer({"--format", "wwiv", "--strict", "-o", dir / "out", dir / "in.pcb"});
  EXPECT_EQ(strict.exitCode, 0) << strict.standardError;
  EXPECT_EQ(strict.standardError, "");
  const auto plain = runViewer({"--format", "wwiv", dir / "in.pcb"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(readFile(dir / "out"), plain.standardOutput);
}

// The traps the render check names in an export.
std::vector<std::string> trapsIn(const std::string& checked) {
  std::vector<std::string> traps;
  std::istringstream lines(checked);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("trap:") != std::string::npos) {
      traps.push_back(line);
    }
  }
  return traps;
}

// Rows that fill all 80 columns: glyphs then a line end (the empty row
// after it only where the cursor wraps at once), then a row; blanks in a
// colour to the end, then an empty row; glyphs in a colour, one row after
// another; a last cell alone a blank in its own colour; the last row full.
std::string eightyColumnRows() {
  const std::string full(80, 'x');
  return full + "\r\nabc\r\n" + "@X1Ftitle" + std::string(75, ' ') + "\r\n" + "@X4E" + std::string(80, '#') +
         std::string(80, '=') + "@X07\r\n" + "@X02" + std::string(79, 'g') + "@X30 @X07" + full;
}

struct CheckedExport {
  std::string fixture;
  dialects::Dialect format;
  std::vector<std::string> traps;  // as the check names them
};

void PrintTo(const CheckedExport& checked, std::ostream* out) {
  *out << checked.fixture << " as " << dialects::nameOf(checked.format);
}

// The fixture's file in the directory, made there.
std::string fixtureIn(const TempDir& dir, const std::string& fixture) {
  if (fixture == "SampleBulletin") {
    const std::string bulletin = dir / "bull1.pcb";
    EXPECT_EQ(testing_support::runOnTheSampleConference(bulletin).exitCode, 0);
    return bulletin;
  }
  const std::string file = dir / "rows.pcb";
  writeFile(file, eightyColumnRows());
  return file;
}

// Whether the host reads the export as it is written for: not where it
// shows the codes as text (ENiGMA½'s @X in art), reads fewer pipe codes
// than the dialect writes (Mystic 1.10: the mystic export is for it), or
// prints the ANSI export's SAUCE record (Mystic 1.10 too).
bool readsTheExport(const dialects::HostReading& reading) {
  constexpr int kHighestPipe = 31;
  const bool fewerPipes = reading.dialect == dialects::Dialect::pipe && reading.rules.highestPipe < kHighestPipe;
  const bool printsSauce =
      reading.dialect == dialects::Dialect::ansi && reading.rules.textEnd == dialects::TextEnd::nowhere;
  return reading.rules.readsCodes && !fewerPipes && !printsSauce;
}

class ExportsOfTheFixtures : public testing::TestWithParam<CheckedExport> {};

// The render check, reading each export as every host that reads its
// dialect, finds it shown as meant, whatever the host does with a glyph in
// the last column, and no trap but those of ANSI art: the SAUCE record,
// which those hosts stop before, and colours that go on over a line end,
// which none of them resets.
TEST_P(ExportsOfTheFixtures, PassTheRenderCheckOnEveryHostThatReadsThem) {
  TempDir dir;
  const std::string file = fixtureIn(dir, GetParam().fixture);
  const std::string name(dialects::nameOf(GetParam().format));
  std::vector<std::string> check{"--check", "--from", name};
  for (const dialects::Host& host : dialects::everyHost()) {
    for (const dialects::HostReading& reading : host.readings) {
      if (reading.dialect == GetParam().format && readsTheExport(reading)) {
        check.insert(check.end(), {"--host", std::string(host.name)});
      }
    }
  }
  const std::string exported = dir / ("export." + name);
  ASSERT_EQ(runViewer({"--format", name, "-o", exported, file}).exitCode, 0);
  check.push_back(exported);
  const auto run = runViewer(check);
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(trapsIn(run.standardOutput), GetParam().traps) << run.standardOutput;
}

// Every dialect that a host reads as its own (no host of the five reads
// Avatar/0), of each fixture.
std::vector<CheckedExport> everyCheckedExport() {
  const std::string sauce = "  trap: a SAUCE record: a host that does not stop at byte 26 prints it";
  const std::string colourOverNewline =
      "  trap: a colour carried over a newline and not sent again: hosts that reset at a newline show light grey";
  std::vector<CheckedExport> checked;
  for (const dialects::Dialect dialect : dialects::everyDialect()) {
    if (dialect == dialects::Dialect::avatar) {
      continue;
    }
    const bool art = dialect == dialects::Dialect::ansi;
    const std::vector<std::string> none;
    checked.push_back({"SampleBulletin", dialect, art ? std::vector{colourOverNewline, sauce} : none});
    checked.push_back({"EightyColumnRows", dialect, art ? std::vector{sauce} : none});
  }
  return checked;
}

INSTANTIATE_TEST_SUITE_P(EveryFormatTheCheckReads, ExportsOfTheFixtures, testing::ValuesIn(everyCheckedExport()),
                         [](const testing::TestParamInfo<CheckedExport>& info) {
                           std::string name = info.param.fixture + "_";
                           name += dialects::nameOf(info.param.format);
                           std::erase(name, '-');
                           return name;
                         });

// An export as the README writes it for one host, and that host.
struct ExportForItsHost {
  std::string fixture;
  std::string format;
  std::string fileName;  // as the host looks for it
  std::string host;
  std::string changedCells;  // as the export says them; empty: none
};

void PrintTo(const ExportForItsHost& checked, std::ostream* out) {
  *out << checked.fixture << " as " << checked.format << " on " << checked.host;
}

// The fixture's file in the directory, made there: the sample bulletin, or
// every glyph in every attribute.
std::string ownHostFixtureIn(const TempDir& dir, const std::string& fixture) {
  if (fixture == "SampleBulletin") {
    return fixtureIn(dir, fixture);
  }
  const std::string file = dir / "glyphs.pcb";
  writeFile(file, everyAttributeAndGlyph());
  return file;
}

class ExportOnItsOwnHost : public testing::TestWithParam<ExportForItsHost> {};

// Checked with nothing but the host, under the name the host looks for, the
// export is read in the dialect it is written in, the codes the exporter
// writes for that host (Mystic's |CL among them) are no traps, and every
// cell shows as meant. The ANSI export is not for Mystic 1.10, which
// prints the SAUCE record. The export counts the cells it changes: the
// glyphs that a reader acts on, and those that start a code on the host
// (Synchronet's byte 1 in every file, WWIV's heart and byte 15 in every
// file), written as look-alikes; a colour the dialect lacks.
TEST_P(ExportOnItsOwnHost, ShowsAsMeantWithoutNamingTheDialect) {
  TempDir dir;
  const std::string file = ownHostFixtureIn(dir, GetParam().fixture);
  std::filesystem::create_directory(dir / GetParam().host);
  const std::string exported = dir / (GetParam().host + "/" + GetParam().fileName);
  const auto exportRun = runViewer({"--format", GetParam().format, "-o", exported, file});
  ASSERT_EQ(exportRun.exitCode, 0);
  EXPECT_EQ(exportRun.standardError,
            GetParam().changedCells.empty() ? "" : "quellox-view: " + file + ": " + GetParam().changedCells + "\n");
  const auto run = runViewer({"--check", "--host", GetParam().host, exported});
  EXPECT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_NE(run.standardOutput.find(" (" + GetParam().format + "):\n"), std::string::npos) << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("): shows it as meant\n"), std::string::npos) << run.standardOutput;
  EXPECT_EQ(run.standardOutput.find("|\" and two capitals"), std::string::npos) << run.standardOutput;
}

// The word on the cells an export changes.
std::string changed(int cells, std::string_view format, int row, int column) {
  return std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " changed by --format " + std::string(format) +
         ", the first at row " + std::to_string(row) + ", column " + std::to_string(column);
}

// Each export for its host, with the cells it changes in each fixture. The
// sample bulletin's footer has a byte 1 (row 23, column 1). Of every glyph,
// bell, tab, form feed and ESC are acted on everywhere (bell first, in
// column 8), byte 1 (column 2) where Synchronet reads the file, byte 3
// (column 4) and 15 where WWIV does; Mystic lacks bit 7, in the 127
// cells of the last eight rows that are no blank. No host of the table
// reads Avatar/0 as its own, so the avatar export has none to be checked on.
std::vector<ExportForItsHost> everyExportForItsHost() {
  struct Case {
    std::string format;
    std::string fileName;
    std::string host;
    std::string inTheSample;
    std::string inEveryGlyph;
  };
  const std::string ansiInTheSample = changed(1, "ansi", 23, 1);
  const std::string ansiInEveryGlyph = changed(7, "ansi", 1, 2);
  const std::vector<Case> cases{
      {"mystic", "bull1.asc", "mystic", "", changed(131, "mystic", 1, 8)},
      {"ctrla", "bull1.msg", "synchronet", changed(1, "ctrla", 23, 1), changed(5, "ctrla", 1, 2)},
      {"wwiv", "bull1.msg", "wwiv", "", changed(6, "wwiv", 1, 4)},
      {"pipe", "bull1.asc", "talisman", changed(1, "pipe", 23, 1), changed(5, "pipe", 1, 2)},
      {"ansi-utf8", "bull1.utf8ans", "enigma", "", ""},
      {"pcb", "bull1.pcb", "synchronet", changed(1, "pcb", 23, 1), changed(5, "pcb", 1, 2)},
      {"wildcat", "bull1.bbs", "synchronet", changed(1, "wildcat", 23, 1), changed(5, "wildcat", 1, 2)},
      {"ansi", "bull1.ans", "synchronet", ansiInTheSample, ansiInEveryGlyph},
      {"ansi", "bull1.ans", "enigma", ansiInTheSample, ansiInEveryGlyph},
      {"ansi", "bull1.ans", "wwiv", ansiInTheSample, ansiInEveryGlyph},
      {"ansi", "bull1.ans", "talisman", ansiInTheSample, ansiInEveryGlyph},
      {"ansi", "bull1.ans", "libansilove", ansiInTheSample, ansiInEveryGlyph},
  };
  std::vector<ExportForItsHost> checked;
  for (const Case& each : cases) {
    checked.push_back({"SampleBulletin", each.format, each.fileName, each.host, each.inTheSample});
    checked.push_back({"EveryGlyphAndAttribute", each.format, each.fileName, each.host, each.inEveryGlyph});
  }
  return checked;
}

INSTANTIATE_TEST_SUITE_P(TheReadmesExports, ExportOnItsOwnHost, testing::ValuesIn(everyExportForItsHost()),
                         [](const testing::TestParamInfo<ExportForItsHost>& info) {
                           std::string name = info.param.fixture + "_" + info.param.format + "_" + info.param.host;
                           std::erase(name, '-');
                           return name;
                         });

// --ice says in the SAUCE record that bit 7 brightens the background; the
// art itself is the same.
TEST(AnsiExport, IceColoursAreTheSauceRecordsFlag) {
  constexpr std::size_t kSauceLength = 128;
  constexpr std::size_t kFlagsInSauce = 105;
  constexpr char kIceFlag = 0x01;
  TempDir dir;
  writeFile(dir / "in.pcb", "@X8Fbright\r\n");
  const auto blink = runViewer({"--format", "ansi", "--title", "t", dir / "in.pcb"});
  const auto ice = runViewer({"--format", "ansi", "--title", "t", "--ice", dir / "in.pcb"});
  ASSERT_EQ(ice.exitCode, 0) << ice.standardError;
  ASSERT_EQ(blink.standardOutput.size(), ice.standardOutput.size());
  const std::size_t flags = ice.standardOutput.size() - kSauceLength + kFlagsInSauce;
  EXPECT_EQ(blink.standardOutput[flags] & kIceFlag, 0);
  EXPECT_EQ(ice.standardOutput[flags] & kIceFlag, kIceFlag);
  EXPECT_EQ(ice.standardOutput.substr(0, flags), blink.standardOutput.substr(0, flags));
}

}  // namespace
