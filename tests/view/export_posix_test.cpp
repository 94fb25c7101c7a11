#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi_art.h"
#include "dos_screen/code_page_437.h"
#include "png_image.h"
#include "support/conference.h"
#include "support/headless_chromium.h"
#include "support/needed_tool.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {

using testing_support::AnsiArt;
using testing_support::fileExists;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::runProgram;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kViewer;
using testing_support::kSourceDir;
const std::string kAnsilove = ANSILOVE_PROGRAM;
const std::string kChromium = CHROMIUM_PROGRAM;

constexpr int kColumns = 80;
// Where the sample bulletin shows what the display rules do.
constexpr int kSampleRows = 25;
constexpr int kHeaderBoxRow = 3;
constexpr int kTitlesRow = 5;
constexpr int kCutNameRow = 8;
constexpr int kFooterBoxRow = 21;
constexpr int kBoxEndColumn = 79;
constexpr int kAfterCutNameColumn = 20;
constexpr std::uint8_t kFrameBlue = 0x01;
constexpr std::uint8_t kTitleGreen = 0x02;
constexpr std::uint8_t kOrdinaryGrey = 0x07;

RunResult runViewer(std::vector<std::string> arguments) { return runProgram(kViewer, testing_support::runOptionsWith(std::move(arguments))); }

// The sample conference's bulletin, written once for all the tests.
class SampleBulletin : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const auto run = testing_support::runOnTheSampleConference(bulletin());
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::string bulletin() { return *dir_ / "bull1.pcb"; }

  // The export on standard output, checked to have succeeded in silence,
  // or with the word on changed cells given.
  static std::string exported(const std::string& format, std::vector<std::string> more = {},
                              const std::string& changedCells = "") {
    std::vector<std::string> arguments{"--format", format};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(bulletin());
    const auto run = runViewer(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, changedCells.empty() ? "" : "quellox-view: " + bulletin() + ": " + changedCells + "\n");
    return run.standardOutput;
  }

  static TempDir* dir_;
};

TempDir* SampleBulletin::dir_ = nullptr;

TEST_F(SampleBulletin, TextShowsTheScreenAsACallerSeesIt) {
  const std::string text = exported("text");
  const auto rows = linesOf(text);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSampleRows)) << text;
  for (const int row : {kHeaderBoxRow, kFooterBoxRow}) {
    const std::string& shown = rows[row - 1];
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(kBoxEndColumn)) << shown;
    EXPECT_EQ(shown.front(), '<');
    EXPECT_EQ(shown.back(), '>');
  }
  EXPECT_EQ(rows[kHeaderBoxRow - 1].substr(5, 11), "Conference:");
  EXPECT_EQ(rows[kFooterBoxRow - 1].substr(9, 2), "12");
  const std::string& titles = rows[kTitlesRow - 1];
  EXPECT_EQ(titles.substr(2, 11), "Name/Handle");
  EXPECT_EQ(titles.substr(20, 14), "Group/Location");
  EXPECT_EQ(titles.substr(71, 6), "Posted");
  EXPECT_EQ(rows[kCutNameRow - 1].substr(2, 43), "Maximilian Rosewa Lakeside Computer Society");
  EXPECT_EQ(rows[kFooterBoxRow + 1], "☺");
  EXPECT_EQ(text.find('\b'), std::string::npos);
}

// The footer's byte 1, which Synchronet takes for a Ctrl-A code in any
// file, becomes the other smiling face, and is counted.
constexpr std::string_view kAnsiFootersByte1 = "1 cell changed by --format ansi, the first at row 23, column 1";
constexpr int kFootersByte1Row = kFooterBoxRow + 2;

TEST_F(SampleBulletin, AnsiShowsTheSameScreenInTheFramesColours) {
  const AnsiArt art(exported("ansi", {}, std::string(kAnsiFootersByte1)));
  EXPECT_EQ(art.faults(), std::vector<std::string>{});
  ASSERT_EQ(art.rows(), kSampleRows);
  for (const int row : {kHeaderBoxRow, kFooterBoxRow}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(art.shown(row, 1, 1), "<");
    EXPECT_EQ(art.shown(row, kBoxEndColumn, kColumns), "> ");
    EXPECT_EQ(art.attribute(row, 1), kFrameBlue);
    EXPECT_EQ(art.attribute(row, kBoxEndColumn), kFrameBlue);
    EXPECT_EQ(art.attribute(row - 1, 5), kFrameBlue);
    EXPECT_EQ(art.attribute(row + 1, 5), kFrameBlue);
  }
  EXPECT_EQ(art.shown(kTitlesRow, 3, 13), "Name/Handle");
  EXPECT_EQ(art.shown(kTitlesRow, 72, 77), "Posted");
  EXPECT_EQ(art.attribute(kTitlesRow, 3), kTitleGreen);
  EXPECT_EQ(art.shown(kCutNameRow, 3, 45), "Maximilian Rosewa Lakeside Computer Society");
  EXPECT_EQ(art.attribute(kCutNameRow, kAfterCutNameColumn), kOrdinaryGrey);
  EXPECT_EQ(art.shown(kFootersByte1Row, 1, 1), "\x02");
}

// What the peer draws is judged, not what it prints: its releases word
// their chatter differently, and put it on either stream.
TEST_F(SampleBulletin, TheAnsiloveProgramDrawsTheAnsiAsThePngExportDrawsTheBulletin) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kAnsilove), "ansilove");
  TempDir dir;
  const std::string art = dir / "bull1.ans";
  const auto exportRun = runViewer({"--format", "ansi", "--title", "Users of o/t_utils", "--author", "The Sysop",
                                    "--group", "Quellox BBS", "-o", art, bulletin()});
  ASSERT_EQ(exportRun.exitCode, 0) << exportRun.standardError;

  const auto sauce = runProgram(kAnsilove, testing_support::runOptionsWith({"-s", art}));
  EXPECT_EQ(sauce.exitCode, 0);
  for (const std::string line : {"Title: Users of o/t_utils", "Author: The Sysop", "Group: Quellox BBS",
                                 "Datatype: 1\n", "Filetype: 1\n", "Tinfo1: 80\n", "Tinfo2: 25\n",
                                 "Tinfos: IBM VGA\n"}) {
    EXPECT_NE(sauce.standardOutput.find(line), std::string::npos) << line << " in\n" << sauce.standardOutput;
  }

  const std::string picture = dir / "bull1.png";
  const auto drawing = runProgram(kAnsilove, testing_support::runOptionsWith({"-o", picture, art}));
  EXPECT_EQ(drawing.exitCode, 0);
  const auto drawn = testing_support::decodePng(readFile(picture));
  const auto ours = testing_support::decodePng(exported("png"));
  ASSERT_TRUE(drawn);
  ASSERT_TRUE(ours);
  EXPECT_EQ(drawn->width, kColumns * 8);
  EXPECT_EQ(drawn->height, kSampleRows * 16);
  ASSERT_EQ(drawn->pixels.size(), ours->pixels.size());
  // Alike but for the footer's byte 1, which the art writes as the other
  // smiling face.
  int differing = 0;
  for (int y = 0; y < drawn->height; ++y) {
    for (int x = 0; x < drawn->width; ++x) {
      const bool inTheChangedCell = y / 16 == kFootersByte1Row - 1 && x / 8 == 0;
      if (drawn->at(x, y) != ours->at(x, y)) {
        ++differing;
        EXPECT_TRUE(inTheChangedCell) << "at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(differing, 0);
}

// The page as Chromium lays it out, measured by a script appended to a copy
// of it: for every row its top, height and width in cells (a cell being an
// eightieth of 80 letters in the page's font), and where its last ">"
// stands and in which colour.
constexpr std::string_view kMeasuringScript = R"(<script>
const pre = document.querySelector('pre');
const texts = [];
const walker = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node);
const whole = texts.map(node => node.data).join('');
function place(offset, isEnd) {
  for (const node of texts) {
    if (offset < node.data.length || (isEnd && offset === node.data.length)) return [node, offset];
    offset -= node.data.length;
  }
}
function boxOf(from, to) {
  const range = document.createRange();
  range.setStart(...place(from, false));
  range.setEnd(...place(to, true));
  return range.getBoundingClientRect();
}
const probe = document.createElement('span');
probe.textContent = 'M'.repeat(80);
const lines = [];
const rows = whole.split('\n');
if (rows[rows.length - 1] === '') rows.pop();
pre.append(probe);
const cell = probe.getBoundingClientRect().width / 80;
probe.remove();
let start = 0;
rows.forEach((row, index) => {
  const box = boxOf(start, start + row.length);
  lines.push(`row ${index + 1} top ${box.top} height ${box.height} width ${box.width / cell}`);
  const gt = row.lastIndexOf('>');
  if (gt >= 0) {
    const glyph = boxOf(start + gt, start + gt + 1);
    const colour = getComputedStyle(place(start + gt, false)[0].parentElement).color;
    lines.push(`gt ${index + 1} column ${((glyph.left - box.left) / cell + 1).toFixed(2)} colour ${colour}`);
  }
  start += row.length + 1;
});
const out = document.createElement('output');
out.id = 'measured';
out.textContent = '\n' + lines.join('\n') + '\n';
document.body.append(out);
</script>
)";

struct RowMeasure {
  double top = 0;
  double height = 0;
  double cells = 0;
};

TEST_F(SampleBulletin, HtmlRowsAreOneLineHighAndEightyCellsWideInChromium) {
  QUELLOX_NEEDS_TOOL(testing_support::isInstalled(kChromium), "chromium");
  const std::string page = exported("html", {"--title", "o/t_utils users"});
  EXPECT_NE(page.find("<title>o/t_utils users</title>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  TempDir dir;
  writeFile(dir / "measured.html", page + std::string(kMeasuringScript));
  const auto browser =
      testing_support::runHeadlessChromium(kChromium, dir / "profile", dir / "measured.html", {"--dump-dom"});
  ASSERT_EQ(browser.exitCode, 0) << browser.standardError;

  std::vector<RowMeasure> rows;
  std::vector<std::string> closings;
  std::istringstream measured(browser.standardOutput);
  for (std::string line; std::getline(measured, line);) {
    std::istringstream words(line);
    std::string kind, word;
    int row = 0;
    if (line.starts_with("row ")) {
      RowMeasure measure;
      words >> kind >> row >> word >> measure.top >> word >> measure.height >> word >> measure.cells;
      rows.push_back(measure);
    } else if (line.starts_with("gt ")) {
      closings.push_back(line);
    }
  }
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSampleRows)) << browser.standardOutput;
  const double pitch = rows[1].top - rows[0].top;
  EXPECT_GT(pitch, 0);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(row + 1);
    EXPECT_NEAR(rows[row].top, rows[0].top + static_cast<double>(row) * pitch, 0.5);
    EXPECT_LE(rows[row].height, pitch + 0.5);
    EXPECT_NEAR(rows[row].cells, kColumns, 0.01);
  }
  const std::vector<std::string> boxEnds{"gt 3 column 79.00 colour rgb(0, 0, 170)",
                                         "gt 21 column 79.00 colour rgb(0, 0, 170)"};
  EXPECT_EQ(closings, boxEnds);
}

// A title typed in Latin-1 keeps every letter that is UTF-8, each other
// byte one "?" in the SAUCE record and one U+FFFD in the page.
TEST_F(SampleBulletin, TitlesKeepTheTextAfterEachByteThatIsNotUtf8) {
  const std::string ansi =
      exported("ansi", {"--title", "\xff" "ABCDEF", "--author", "K\xe4ytt\xe4j\xe4t", "--group", "\xc3" "Board"},
               std::string(kAnsiFootersByte1));
  const std::string sauce = ansi.substr(ansi.size() - 128);
  EXPECT_EQ(sauce.substr(7, 35), "?ABCDEF" + std::string(28, ' '));
  EXPECT_EQ(sauce.substr(42, 20), "K?ytt?j?t" + std::string(11, ' '));
  EXPECT_EQ(sauce.substr(62, 20), "?Board" + std::string(14, ' '));
  const std::string page = exported("html", {"--title", "\xff" "ABCDEF", "--author", "K\xe4ytt\xe4j\xe4t"});
  EXPECT_NE(page.find("<title>\uFFFD" "ABCDEF</title>"), std::string::npos);
  EXPECT_NE(page.find("content=\"K\uFFFDytt\uFFFDj\uFFFDt\""), std::string::npos);
}

// Whether every byte of a page is text: no control byte but the line end,
// no DEL, no C1 control character (U+0080 to U+009F).
bool holdsOnlyText(const std::string& page) {
  for (std::size_t at = 0; at < page.size(); ++at) {
    const auto byte = static_cast<unsigned char>(page[at]);
    const bool c1 = byte == 0xC2 && at + 1 < page.size() && static_cast<unsigned char>(page[at + 1]) < 0xA0;
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F || c1) {
      return false;
    }
  }
  return true;
}

// The caller's text in a web page follows one rule in both programs: the
// viewer's title and author, and quellox-top's conference name and users, are
// the same text, markup as references and each control character the glyph
// a DOS screen shows for it, so the page holds no control byte.
TEST_F(SampleBulletin, CallerTextInAWebPageIsTheSameTextWithoutControlBytesInBothPrograms) {
  const std::string given = "a\x1b\x01\x7f" "b <&> \"q\" it's \xC2\x9B" "2J";
  const std::string shown = "a\u2190\u263A\u2302b &lt;&amp;&gt; &quot;q&quot; it's \uFFFD2J";
  const std::string page = exported("html", {"--title", given, "--author", given});
  EXPECT_NE(page.find("<title>" + shown + "</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<meta name=\"author\" content=\"" + shown + "\">"), std::string::npos);
  EXPECT_TRUE(holdsOnlyText(page));

  const testing_support::Conference conference({{"Ann\x1b[2J", "Here\x7f\x01", 1, 2, 3}});
  const std::string list = conference.directory() / "top.html";
  const auto top = runProgram(testing_support::kQuelloxTop,
                              testing_support::runOptionsWith({"--format", "html", given, conference.confPath(),
                                                               conference.dataPath(), list}));
  ASSERT_EQ(top.exitCode, 0) << top.standardOutput;
  const std::string topPage = readFile(list);
  EXPECT_NE(topPage.find("<title>Top 10 Posters: " + shown + "</title>"), std::string::npos) << topPage;
  EXPECT_NE(topPage.find(">Ann\u2190[2J</th><td>Here\u2302\u263A</td>"), std::string::npos) << topPage;
  EXPECT_TRUE(holdsOnlyText(topPage));
}

TEST_F(SampleBulletin, HtmlHoldsTheCutNameAndTheTitlesAsText) {
  const std::string page = exported("html");
  EXPECT_NE(page.find("<title>bull1.pcb</title>"), std::string::npos);
  EXPECT_NE(page.find("Maximilian Rosewa Lakeside Computer Society"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f2 b0\">  Name/Handle       Group/Location"), std::string::npos);
  EXPECT_NE(page.find("<span class=\"f1 b0\">&lt;  </span>"), std::string::npos);
}

#ifdef QUELLOX_PICTURES

// The cell's pixels: 8 by 16 from its top-left corner.
std::vector<testing_support::Rgb> coloursOfCell(const testing_support::PngImage& image, int row, int column) {
  return image.coloursIn((column - 1) * 8, (row - 1) * 16, 8, 16);
}

// ... every one of them, row by row.
std::vector<testing_support::Rgb> pixelsOfCell(const testing_support::PngImage& image, int row, int column) {
  std::vector<testing_support::Rgb> pixels;
  for (int y = (row - 1) * 16; y < row * 16; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      pixels.push_back(image.at(x, y));
    }
  }
  return pixels;
}

const testing_support::Rgb kBlack{0, 0, 0};
const testing_support::Rgb kVgaBlue{0, 0, 170};
const testing_support::Rgb kVgaGrey{170, 170, 170};
const testing_support::Rgb kVgaDarkGrey{85, 85, 85};

TEST_F(SampleBulletin, PngDrawsTheScreenInTheVgaFont) {
  const auto image = testing_support::decodePng(exported("png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, kColumns * 8);
  EXPECT_EQ(image->height, kSampleRows * 16);
  using Colours = std::vector<testing_support::Rgb>;
  for (const int row : {kHeaderBoxRow, kFooterBoxRow}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(coloursOfCell(*image, row, kBoxEndColumn), (Colours{kBlack, kVgaBlue}));
    EXPECT_EQ(coloursOfCell(*image, row, kColumns), Colours{kBlack});
  }
  EXPECT_EQ(coloursOfCell(*image, kCutNameRow, kAfterCutNameColumn - 1), (Colours{kBlack, kVgaGrey}));
  EXPECT_EQ(coloursOfCell(*image, kCutNameRow, kAfterCutNameColumn), Colours{kBlack});
  EXPECT_EQ(coloursOfCell(*image, kCutNameRow, kAfterCutNameColumn + 1), (Colours{kBlack, kVgaGrey}));
}

TEST_F(SampleBulletin, TheReadmesPictureIsTheSampleBulletinsPng) {
  const auto made = testing_support::decodePng(exported("png"));
  const auto committed = testing_support::decodePng(readFile(kSourceDir + "/docs/sample-bulletin.png"));
  ASSERT_TRUE(made);
  ASSERT_TRUE(committed);
  EXPECT_EQ(committed->width, made->width);
  EXPECT_EQ(committed->height, made->height);
  EXPECT_TRUE(committed->pixels == made->pixels) << "remake docs/sample-bulletin.png with quellox-view --format png";
}

TEST(PngExport, RefusesAScreenTallerThanTheTallestPicture) {
  TempDir dir;
  std::string file;
  for (int row = 0; row < 4097; ++row) {
    file += "row\r\n";
  }
  writeFile(dir / "tall.pcb", file);
  writeFile(dir / "fits.pcb", file.substr(5));
  const auto tall = runViewer({"--format", "png", "-o", dir / "tall.png", dir / "tall.pcb"});
  EXPECT_EQ(tall.exitCode, 1);
  EXPECT_EQ(tall.standardError, "quellox-view: " + (dir / "tall.pcb") +
                                    ": taller than the 4096 rows of the tallest picture (--format html takes any "
                                    "length)\n");
  EXPECT_FALSE(fileExists(dir / "tall.png"));
  const auto fits = runViewer({"--format", "png", "-o", dir / "fits.png", dir / "fits.pcb"});
  EXPECT_EQ(fits.exitCode, 0) << fits.standardError;
  const auto image = testing_support::decodePng(readFile(dir / "fits.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->height, 4096 * 16);
}

// Bit 7, which a picture cannot blink, brightens the background with --ice;
// without it, a blinking cell on black stays on black.
TEST(PngExport, DrawsBitSevenAsABrightBackgroundWithIce) {
  const testing_support::Rgb kVgaBrightBlue{85, 85, 255};
  TempDir dir;
  writeFile(dir / "in.pcb", "@X97\xdb@X90 @X80 x\r\n");
  const auto plain = runViewer({"--format", "png", "-o", dir / "plain.png", dir / "in.pcb"});
  const auto ice = runViewer({"--format", "png", "--ice", "-o", dir / "ice.png", dir / "in.pcb"});
  ASSERT_EQ(ice.exitCode, 0) << ice.standardError;
  ASSERT_EQ(plain.exitCode, 0) << plain.standardError;
  const auto plainImage = testing_support::decodePng(readFile(dir / "plain.png"));
  const auto iceImage = testing_support::decodePng(readFile(dir / "ice.png"));
  ASSERT_TRUE(plainImage && iceImage);
  using Colours = std::vector<testing_support::Rgb>;
  EXPECT_EQ(coloursOfCell(*plainImage, 1, 2), Colours{kVgaBlue});
  EXPECT_EQ(coloursOfCell(*iceImage, 1, 2), Colours{kVgaBrightBlue});
  EXPECT_EQ(coloursOfCell(*plainImage, 1, 3), Colours{kBlack});
  EXPECT_EQ(coloursOfCell(*iceImage, 1, 3), Colours{kVgaDarkGrey});
}

// The picture shows control bytes as the caller's screen does: a tab, a
// bell, a form feed and an escape as ○ • ♀ ←, not as the bytes that the
// ANSI export writes for them (o ∙ + ◄). It changes no cell, so --strict
// makes it, without a word.
TEST(PngExport, DrawsControlBytesAsTheCallersScreenShowsThem) {
  TempDir dir;
  writeFile(dir / "controls.pcb", "A\tB\aC\fD\x1b" "E");
  writeFile(dir / "lookalikes.pcb", "AoB\xf9" "C+D\x11" "E");
  const auto controls = runViewer({"--format", "png", "--strict", "-o", dir / "controls.png", dir / "controls.pcb"});
  const auto lookAlikes = runViewer({"--format", "png", "-o", dir / "lookalikes.png", dir / "lookalikes.pcb"});
  ASSERT_EQ(controls.exitCode, 0) << controls.standardError;
  EXPECT_EQ(controls.standardError, "");
  ASSERT_EQ(lookAlikes.exitCode, 0) << lookAlikes.standardError;
  const auto shown = testing_support::decodePng(readFile(dir / "controls.png"));
  const auto lookingAlike = testing_support::decodePng(readFile(dir / "lookalikes.png"));
  ASSERT_TRUE(shown && lookingAlike);
  for (int column = 1; column <= 9; ++column) {
    const bool control = column % 2 == 0;
    EXPECT_EQ(pixelsOfCell(*shown, 1, column) == pixelsOfCell(*lookingAlike, 1, column), !control) << column;
  }
}

// Each of the 256 bytes is a glyph of its own on the caller's screen (the
// ones that move the cursor, read from their Unicode characters): in the
// picture no two cells look alike, but for the blanks 0, 32 and 255.
TEST(PngExport, DrawsEveryByteAsAGlyphOfItsOwn) {
  constexpr int kPerRow = 16;
  TempDir dir;
  std::string file;
  for (int byte = 0; byte < 256; ++byte) {
    file += dos_screen::glyphOf(static_cast<std::uint8_t>(byte));
    if (byte % kPerRow == kPerRow - 1) {
      file += "\r\n";
    }
  }
  writeFile(dir / "glyphs.ans", file);
  const auto run = runViewer({"--from", "ansi-utf8", "--format", "png", "-o", dir / "glyphs.png", dir / "glyphs.ans"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const auto image = testing_support::decodePng(readFile(dir / "glyphs.png"));
  ASSERT_TRUE(image);
  std::map<std::vector<testing_support::Rgb>, int> byteOfLook;
  for (int byte = 0; byte < 256; ++byte) {
    const auto [first, added] = byteOfLook.emplace(pixelsOfCell(*image, byte / kPerRow + 1, byte % kPerRow + 1), byte);
    const bool blank = byte == 0 || byte == ' ' || byte == 0xFF;
    EXPECT_TRUE(added || blank) << "byte " << byte << " looks like byte " << first->second;
  }
}

TEST(PngExport, RefusesAScreenWithoutRows) {
  TempDir dir;
  writeFile(dir / "empty.pcb", "@CLS@@X07");
  const auto run = runViewer({"--format", "png", "-o", dir / "empty.png", dir / "empty.pcb"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError,
            "quellox-view: " + (dir / "empty.pcb") + ": shows nothing, and a picture needs a row at least\n");
  EXPECT_FALSE(fileExists(dir / "empty.png"));
}

#else

// The pictures themselves go untested in this build.
TEST(PngExport, DrawsPictures) {
  QUELLOX_NEEDS_TOOL(false, "libansilove (libansilove-dev, before the build is configured)");
}

TEST(PngExport, WithoutLibansiloveSaysSoAndEndsWithTwo) {
  TempDir dir;
  writeFile(dir / "a.pcb", "a");
  const auto run = runViewer({"--format", "png", "-o", dir / "a.png", dir / "a.pcb"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.standardError.find("libansilove"), std::string::npos);
  EXPECT_FALSE(fileExists(dir / "a.png"));
}

#endif

// What is in the directory besides the given names: nothing, after any export.
std::vector<std::string> leftovers(const TempDir& dir, const std::vector<std::string>& expected) {
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
      others.push_back(name);
    }
  }
  return others;
}

struct FailedExportCase {
  std::string name;
  std::vector<std::string> arguments;  // "IN" is the readable display file, "DIR" the directory
  int exitCode;
  std::string error;  // after "quellox-view: "
};

void PrintTo(const FailedExportCase& failed, std::ostream* out) { *out << failed.name; }

class FailedExport : public testing::TestWithParam<FailedExportCase> {};

// The text with the case's names for the fixtures replaced by their paths.
std::string withPaths(std::string text, const TempDir& dir) {
  for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
           {"IN", dir / "in.pcb"}, {"OUT", dir / "out"}, {"DIR", dir.path()}}) {
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + path.size())) {
      text.replace(at, name.size(), path);
    }
  }
  return text;
}

// The output named in each case exists before the run, with other bytes:
// they must still be there afterwards, and nothing else may be left.
TEST_P(FailedExport, SaysWhyInOneLineAndLeavesTheOutputAsItWas) {
  TempDir dir;
  writeFile(dir / "in.pcb", "@X1Fhello\r\n");
  writeFile(dir / "out", "the old export");
  testing_support::makeDirectory(dir / "folder");
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    arguments.push_back(argument.starts_with("--") ? argument : withPaths(argument, dir));
  }
  const auto run = runViewer(arguments);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.standardError, "quellox-view: " + withPaths(GetParam().error, dir) + "\n");
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(readFile(dir / "out"), "the old export");
  EXPECT_EQ(readFile(dir / "in.pcb"), "@X1Fhello\r\n");
  EXPECT_EQ(leftovers(dir, {"in.pcb", "out", "folder"}), std::vector<std::string>{});
}

const std::string kHint = " (quellox-view --help shows the usage)";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, FailedExport,
    testing::Values(
        FailedExportCase{"MissingInput", {"--format", "html", "-o", "OUT", "DIR/missing.pcb"}, 1,
                         "DIR/missing.pcb: No such file or directory"},
        FailedExportCase{"InputIsADirectory", {"--format", "ansi", "-o", "OUT", "DIR/folder"}, 1,
                         "DIR/folder: Is a directory"},
        FailedExportCase{"OutputIsADirectory", {"--format", "text", "-o", "DIR/folder", "IN"}, 1,
                         "DIR/folder: Is a directory"},
        FailedExportCase{"OutputInAMissingDirectory", {"--format", "text", "-o", "DIR/none/out", "IN"}, 1,
                         "DIR/none/out: No such file or directory"},
        FailedExportCase{"AFullDisk", {"--format", "html", "-o", "/dev/full", "IN"}, 1,
                         "/dev/full: No space left on device"},
        FailedExportCase{"UnknownFormat", {"--format", "pdf", "-o", "OUT", "IN"}, 2,
                         "unknown format pdf (text, ansi, html, png, pcb, wildcat, ctrla, pipe, mystic, wwiv, avatar or ansi-utf8)" + kHint},
        // The caller's text in a message, its control characters escaped.
        FailedExportCase{"MissingInputWithControlCharactersInItsName",
                         {"--format", "text", "-o", "OUT", "DIR/x\x1b]0;PWNED\x07\x9b\\1"}, 1,
                         "DIR/x\\033]0;PWNED\\007\\233\\\\1: No such file or directory"},
        FailedExportCase{"UnknownFormatWithAnEscape", {"--format", "te\x1b[2Jxt", "-o", "OUT", "IN"}, 2,
                         "unknown format te\\033[2Jxt (text, ansi, html, png, pcb, wildcat, ctrla, pipe, mystic, wwiv, avatar or "
                         "ansi-utf8)" + kHint},
        FailedExportCase{"UnknownOptionWithABell", {"--format=text", "--\a", "IN"}, 2,
                         "unknown option --\\007" + kHint},
        FailedExportCase{"NoValue", {"IN", "--format"}, 2, "option --format needs a value" + kHint},
        FailedExportCase{"AnEmptyOutputName", {"--format", "text", "--output=", "IN"}, 2,
                         "option --output needs a value" + kHint},
        FailedExportCase{"UnknownOption", {"--format=text", "--colour", "IN"}, 2, "unknown option --colour" + kHint},
        FailedExportCase{"UnknownOptionWithAValue", {"--colour=red", "--format=text", "IN"}, 2,
                         "unknown option --colour" + kHint},
        FailedExportCase{"ALetterWithAnEqualsSign", {"-f=text", "IN"}, 2, "unknown option -f=text" + kHint},
        FailedExportCase{"AValueForHelp", {"--format=text", "--help=yes", "IN"}, 2,
                         "option --help takes no value" + kHint},
        FailedExportCase{"AValueForVersion", {"--version=", "IN"}, 2, "option --version takes no value" + kHint},
        FailedExportCase{"NoTitleAtTheEnd", {"--format", "ansi", "IN", "--title"}, 2,
                         "option --title needs a value" + kHint},
        FailedExportCase{"AnEmptyFormatAfterEquals", {"--format=", "IN"}, 2, "option --format needs a value" + kHint},
        FailedExportCase{"AnOptionAfterTwoDashesIsAFile", {"--format", "text", "-o", "OUT", "--", "IN", "-o"}, 2,
                         "--format exports exactly one file" + kHint},
        FailedExportCase{"TwoFiles", {"--format", "text", "-o", "OUT", "IN", "IN"}, 2,
                         "--format exports exactly one file" + kHint},
        FailedExportCase{"OutputWithoutFormat", {"-o", "OUT", "IN"}, 2,
                         "-o, --title, --author, --group, --ice and --strict go with --format" + kHint},
        FailedExportCase{"StrictWithoutFormat", {"--strict", "-o", "OUT", "IN"}, 2,
                         "-o, --title, --author, --group, --ice and --strict go with --format" + kHint},
        FailedExportCase{"TitleTooLongForSauce", {"--format", "ansi", "--title", std::string(36, 't'), "-o", "OUT", "IN"},
                         2, "--title has room for 35 characters in the SAUCE record" + kHint},
        FailedExportCase{"GroupTooLongForSauce", {"--format", "ansi", "--group", std::string(21, 'g'), "-o", "OUT", "IN"},
                         2, "--group has room for 20 characters in the SAUCE record" + kHint}),
    [](const testing::TestParamInfo<FailedExportCase>& info) { return info.param.name; });

// Each option's value after "=" or as the next word, short or long: the
// same export, byte for byte; after "--" a file named as an option.
TEST(Export, TakesAValueAfterAnEqualsSignAsAfterABlank) {
  TempDir dir;
  writeFile(dir / "-o", "@X1Fhello\r\n");
  const std::vector<std::vector<std::string>> commandLines{
      {"--format", "html", "--title", "T=1", "--author", "", "-o", dir / "blank.html", "--", "-o"},
      {"--format=html", "--title=T=1", "--author=", "--output=" + (dir / "equals.html"), "--", "-o"},
      {"-f", "html", "--title", "T=1", "-o", dir / "letters.html", "--", "-o"},
  };
  for (const auto& arguments : commandLines) {
    RunOptions options = testing_support::runOptionsWith(arguments);
    options.workingDirectory = dir.path();
    const auto run = runProgram(kViewer, options);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
  }
  const std::string blank = readFile(dir / "blank.html");
  EXPECT_NE(blank.find("<title>T=1</title>"), std::string::npos) << blank;
  EXPECT_NE(blank.find("hello"), std::string::npos);
  EXPECT_EQ(readFile(dir / "equals.html"), blank);
  EXPECT_EQ(readFile(dir / "letters.html"), blank);
}

TEST(Export, AnUnwritableDirectoryIsReportedAndNothingIsLeft) {
  TempDir dir;
  writeFile(dir / "in.pcb", "hello\r\n");
  testing_support::makeDirectory(dir / "locked");
  writeFile(dir / "locked/out.html", "old page");
  ::chmod((dir / "locked").c_str(), 0555);
  RunOptions options = testing_support::runOptionsWith({"--format", "html", "-o", dir / "locked/out.html", dir / "in.pcb"});
  options.unprivileged = true;
  const auto run = runProgram(kViewer, options);
  ::chmod((dir / "locked").c_str(), 0777);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, "quellox-view: " + (dir / "locked/out.html") + ": Permission denied\n");
  EXPECT_EQ(readFile(dir / "locked/out.html"), "old page");
}

TEST(Export, AFileSizeLimitFailsTheExportAndLeavesNothing) {
  TempDir dir;
  writeFile(dir / "in.pcb", std::string(10000, 'x'));
  writeFile(dir / "out.html", "old page");
  RunOptions options = testing_support::runOptionsWith({"--format", "html", "-o", dir / "out.html", dir / "in.pcb"});
  options.fileSizeLimit = 4096;
  const auto run = runProgram(kViewer, options);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, "quellox-view: " + (dir / "out.html") + ": File too large\n");
  EXPECT_EQ(readFile(dir / "out.html"), "old page");
  EXPECT_EQ(leftovers(dir, {"in.pcb", "out.html"}), std::vector<std::string>{});
}

TEST(Export, AReadOnlyOutputIsNotReplaced) {
  TempDir dir;
  writeFile(dir / "in.pcb", "hello\r\n");
  writeFile(dir / "out.txt", "kept");
  ::chmod((dir / "out.txt").c_str(), 0444);
  const auto run = runViewer({"--format", "text", "-o", dir / "out.txt", dir / "in.pcb"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardError, "quellox-view: " + (dir / "out.txt") + ": Permission denied\n");
  EXPECT_EQ(readFile(dir / "out.txt"), "kept");
  EXPECT_EQ(leftovers(dir, {"in.pcb", "out.txt"}), std::vector<std::string>{});
}

TEST(Export, ReplacesTheOutputKeepingItsPermissionsAndTheLinkToIt) {
  TempDir dir;
  writeFile(dir / "in.pcb", "@X1Fhello\r\n");
  writeFile(dir / "page.html", "old page");
  ::chmod((dir / "page.html").c_str(), 0640);
  std::filesystem::create_symlink("page.html", dir / "link.html");
  const auto run = runViewer({"--format", "text", "-o", dir / "link.html", dir / "in.pcb"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(readFile(dir / "page.html"), "hello\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.html"));
  struct stat status {};
  ASSERT_EQ(::stat((dir / "page.html").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640U);
  EXPECT_EQ(leftovers(dir, {"in.pcb", "page.html", "link.html"}), std::vector<std::string>{});
}

// A display file of `megabytes`, written a block at a time so that the test
// itself stays small: the program's peak memory counts the test's in.
void writeLargeDisplayFile(const std::string& path, int megabytes) {
  std::string block;
  while (block.size() < 1024 * 1024) {
    block += "@X07  Maximilian Rosewater\b\b\b Lakeside Computer Society        -5              0 123456 \r\n";
  }
  std::ofstream file(path, std::ios::binary);
  for (int written = 0; written < megabytes; ++written) {
    file.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

TEST(Export, PeakMemoryStaysFlatWhateverTheFilesSize) {
  constexpr int kSmallMegabytes = 2;
  constexpr int kLargeMegabytes = 16;
  constexpr long kToleranceKiB = 4 * 1024;
  TempDir dir;
  writeLargeDisplayFile(dir / "small.pcb", kSmallMegabytes);
  writeLargeDisplayFile(dir / "large.pcb", kLargeMegabytes);
  // Each export, and the view off a terminal (its text to /dev/null).
  std::vector<std::string> commands{
      "exec \"$0\" --format text -o \"$1.out\" \"$1\"",
      "exec \"$0\" --format ansi -o \"$1.out\" \"$1\"",
      "exec \"$0\" --format html -o \"$1.out\" \"$1\"",
      "exec \"$0\" \"$1\" > /dev/null",
  };
  // Each host's dialect; and strict exports, which hold their bytes back
  // until the file has been read: in the output's temporary file, or in a
  // scratch file for standard output, the file read from a pipe.
  for (const std::string dialect : {"pcb", "wildcat", "ctrla", "pipe", "mystic", "wwiv", "avatar", "ansi-utf8"}) {
    commands.push_back("exec \"$0\" --format " + dialect + " -o \"$1.out\" \"$1\"");
  }
  commands.push_back("exec \"$0\" --format pipe --strict -o \"$1.out\" \"$1\"");
  commands.push_back("cat \"$1\" | \"$0\" --format ansi --strict - > /dev/null");
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    std::vector<long> peaks;
    for (const std::string file : {"small.pcb", "large.pcb"}) {
      const auto run = runProgram("/bin/sh", testing_support::runOptionsWith({"-c", command, kViewer, dir / file}));
      EXPECT_EQ(run.exitCode, 0) << run.standardError;
      peaks.push_back(run.peakMemoryKiB);
    }
    EXPECT_LT(peaks[1] - peaks[0], kToleranceKiB) << peaks[0] << " KiB, then " << peaks[1] << " KiB";
  }
}

TEST(Export, ReadsStandardInputForADash) {
  TempDir dir;
  writeFile(dir / "in.pcb", "@CLS@@X1Fab\b\bX\r\n");
  const auto run = runProgram("/bin/sh", testing_support::runOptionsWith({"-c", "exec \"$0\" --format text - < \"$1\"", kViewer,
                                                         dir / "in.pcb"}));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "Xb\n");
}

}  // namespace
