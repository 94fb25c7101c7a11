// quellox-view.exe on a pseudo-terminal under Wine, drawing through the
// console API, seen through the same terminal emulator as the POSIX viewer
// and held against the caller's screen as data.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "dos_screen/code_page_437.h"
#include "fixtures/file_bytes.h"
#include "screen/caller_screen.h"
#include "support/programs.h"
#include "support/temp_dir.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::ScreenColour;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

const std::string kSample = testing_support::kSourceDir + "/examples/bull1.pcb";
constexpr int kRows = 40;
constexpr int kLightGrey = 7;

// The rows a caller's screen shows of the file.
std::vector<view::ScreenRow> callerScreenOf(const std::string& bytes) {
  std::vector<view::ScreenRow> rows;
  view::CallerScreen screen([&](const view::ScreenRow& row) { rows.push_back(row); });
  screen.show(bytes);
  screen.endFile();
  screen.finish();
  return rows;
}

// The terminal's palette is in ANSI order, the IBM colours' red and blue
// swapped. Wine's console sends light grey text, and a black background,
// as the terminal's own colours (SGR 0), which no program can change.
ScreenColour terminalColourOf(int ibmColour, int wineDefault) {
  if (ibmColour == wineDefault) {
    return std::nullopt;
  }
  constexpr int kAnsiOrder[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOrder[ibmColour & 7] + (ibmColour & 8);
}

struct ConsoleSize {
  const char* label;
  int columns;
};

// The viewer's screen of the file, held cell by cell against the caller's.
void expectTheCallersScreenOf(const std::string& path, int columns) {
  const std::vector<view::ScreenRow> expected = callerScreenOf(fixtures::readFile(path));
  ASSERT_LT(expected.size(), static_cast<std::size_t>(kRows));
  TerminalOptions options;
  options.arguments = {path};
  options.rows = kRows;
  options.columns = columns;
  options.standardErrorApart = true;
  TerminalSession screen(testing_support::kViewer, options);
  ASSERT_EQ(screen.waitForExit(), 0) << screen.standardError();
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (int column = 0; column < view::kScreenColumns; ++column) {
      const view::ScreenCell cell = expected[row][static_cast<std::size_t>(column)];
      const int shownRow = static_cast<int>(row) + 1;
      SCOPED_TRACE("row " + std::to_string(shownRow) + " column " + std::to_string(column + 1));
      ASSERT_EQ(screen.character(shownRow, column + 1), dos_screen::glyphOf(cell.byte)) << screen.screenText();
      if (cell.byte != ' ') {
        ASSERT_EQ(screen.foreground(shownRow, column + 1), terminalColourOf(cell.attribute & 0x0F, kLightGrey));
      }
      ASSERT_EQ(screen.background(shownRow, column + 1), terminalColourOf((cell.attribute >> 4) & 0x07, 0));
    }
  }
  EXPECT_EQ(screen.cursor(), (testing_support::ScreenPosition{static_cast<int>(expected.size()) + 1, 1}));
}

class WineViewer : public testing::TestWithParam<ConsoleSize> {};

TEST_P(WineViewer, ShowsTheSampleAsTheCallersScreenWhereWineSendsLightGreyAndBlackAsTheTerminalsOwn) {
  expectTheCallersScreenOf(kSample, GetParam().columns);
}

// BEL is a glyph and a lone LF keeps the column, so the rows after them
// still break where the caller's do.
TEST_P(WineViewer, ShowsBellsAndLoneLineFeedsAsTheCallersScreen) {
  const testing_support::TempDir directory;
  const std::string file = directory / "controls.pcb";
  const std::string line(60, '=');
  fixtures::writeFile(file, "@X1ERing\a\aonce\nand again" + line + "beyond\r\n@X07\a\r\nlone\nfeeds\n\r\n" +
                                       line + "\nwraps" + line + "\r\n");
  expectTheCallersScreenOf(file, GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(Consoles, WineViewer,
                         testing::Values(ConsoleSize{"EightyColumns", 80}, ConsoleSize{"HundredColumns", 100}),
                         [](const auto& info) { return std::string(info.param.label); });

// Files in @X and in ANSI one after another: each is read in its own
// dialect, and each row shows once.
TEST(WineViewerOfSeveralFiles, ShowsEachInItsOwnDialectAndEachRowOnce) {
  const testing_support::TempDir directory;
  fixtures::writeFile(directory / "a.pcb", "@X0Epcb one\r\n@X07pcb two\r\n");
  fixtures::writeFile(directory / "b.ans", "\x1b[1;33mansi one\r\n\x1b[0mansi two\r\n");
  fixtures::writeFile(directory / "c.pcb", "@X0Epcb three\r\n");
  TerminalOptions options;
  options.arguments = {directory / "a.pcb", directory / "b.ans", directory / "c.pcb"};
  options.rows = kRows;
  options.standardErrorApart = true;
  TerminalSession screen(testing_support::kViewer, options);
  ASSERT_EQ(screen.waitForExit(), 0) << screen.standardError();
  EXPECT_EQ(screen.everyRowShown(),
            (std::vector<std::string>{"pcb one", "pcb two", "ansi one", "ansi two", "pcb three"}))
      << screen.screenText();
  constexpr int kYellow = 14;
  for (const int row : {1, 3, 5}) {
    EXPECT_EQ(screen.foreground(row, 1), terminalColourOf(kYellow, kLightGrey)) << "row " << row;
  }
  EXPECT_EQ(screen.foreground(2, 1), terminalColourOf(kLightGrey, kLightGrey));
}

// A name of the console as an export's output, as Windows takes it.
struct ConsoleName {
  const char* label;
  std::string name;
  bool inADirectory = false;  // below a directory of the test's own
};

void PrintTo(const ConsoleName& console, std::ostream* out) { *out << console.label; }

// "Käyttäjä" in code page 437, in light green, then light grey.
const std::string kFinnishWord = "@X0AK\x84ytt\x84j\x84@X07 ok\r\n";
const std::string kFinnishWordShown = "K\u00e4ytt\u00e4j\u00e4 ok";
constexpr int kLightGreen = 10;

// The export of the file to `output`, on a console of its own, run to its end.
std::unique_ptr<testing_support::FinishedTerminalRun> exportOnAConsole(const std::string& format,
                                                                      const std::string& output,
                                                                      const std::string& file) {
  TerminalOptions options;
  options.arguments = {"--format", format, "-o", output, file};
  options.standardErrorApart = true;
  return std::make_unique<testing_support::FinishedTerminalRun>(testing_support::kViewer, options);
}

class WineConsoleOutput : public testing::TestWithParam<ConsoleName> {};

// The export's text goes through the console's own writer, as with -o -:
// the glyphs shown, not its UTF-8 bytes read in the console's code page,
// and its escape sequences drawn, not shown; no file of the name is made.
TEST_P(WineConsoleOutput, ShowsTheExportAsStandardOutputOnTheConsoleDoes) {
  const testing_support::TempDir directory;
  const std::string file = directory / "word.pcb";
  fixtures::writeFile(file, kFinnishWord);
  const std::string output = GetParam().inADirectory ? directory / GetParam().name : GetParam().name;
  for (const std::string format : {"text", "ansi-utf8"}) {
    SCOPED_TRACE(format);
    const auto toStandardOutput = exportOnAConsole(format, "-", file);
    const auto toTheConsole = exportOnAConsole(format, output, file);
    ASSERT_EQ(toTheConsole->exitCode, 0) << toTheConsole->screen.standardError();
    const TerminalSession& screen = toTheConsole->screen;
    const int row = screen.rowShowing("ok");
    ASSERT_NE(row, 0) << screen.screenText();
    EXPECT_EQ(screen.row(row), kFinnishWordShown);
    EXPECT_EQ(screen.foreground(row, 1), format == "text" ? ScreenColour() : ScreenColour(kLightGreen));
    EXPECT_EQ(screen.screenText(), toStandardOutput->screen.screenText());
  }
  EXPECT_EQ(testing_support::namesIn(directory.path()), std::set<std::string>{"word.pcb"});
  EXPECT_FALSE(testing_support::fileExists(GetParam().name));
}

// A strict export waits whole in a scratch file, then goes to the console
// a part at a time: a character that a part's end cuts in two is shown
// whole all the same.
TEST(WineConsoleOutput, ShowsAHeldBackExportWholeWhereAPartEndsInsideACharacter) {
  constexpr int kFullRows = 819;          // 80 bytes of text each
  constexpr std::size_t kPartSize = 65536;  // how much is read back at a time
  const std::string fullRow = std::string(79, 'a');
  std::string file;
  for (int row = 0; row < kFullRows; ++row) {
    file += fullRow + "\r\n";
  }
  const std::size_t untilThePart = kPartSize - 1 - kFullRows * (fullRow.size() + 1);
  file += std::string(untilThePart - 1, 'b') + "\r\n" + "\x84 ok\r\n";  // the two bytes of \u00e4 across the end
  const testing_support::TempDir directory;
  fixtures::writeFile(directory / "long.pcb", file);
  for (const std::string output : {"-", "CON"}) {
    SCOPED_TRACE(output);
    TerminalOptions options;
    options.arguments = {"--strict", "--format", "text", "-o", output, directory / "long.pcb"};
    options.standardErrorApart = true;
    const testing_support::FinishedTerminalRun run(testing_support::kViewer, options);
    ASSERT_EQ(run.exitCode, 0) << run.screen.standardError();
    const int row = run.screen.rowShowing("ok");
    ASSERT_NE(row, 0) << run.screen.screenText();
    EXPECT_EQ(run.screen.row(row), "\u00e4 ok");
  }
}

// CON and CONOUT$ in any case; CON with an extension, and in any
// directory, as Wine takes it, with Windows 10 and earlier.
INSTANTIATE_TEST_SUITE_P(
    Names, WineConsoleOutput,
    testing::Values(ConsoleName{"Con", "CON"}, ConsoleName{"ConInSmallLetters", "con"},
                    ConsoleName{"ConWithAnExtension", "Con.txt"}, ConsoleName{"ConOut", "CONOUT$"},
                    ConsoleName{"ConOutInSmallLetters", "conout$"},
                    ConsoleName{"ConInADirectory", "CON", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
