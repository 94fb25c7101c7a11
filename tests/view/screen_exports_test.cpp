#include "exports/screen_exports.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos_screen/code_page_437.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t kSauceLength = 128;

// The export of a display file, whole.
std::string exportOf(view::ScreenExport& screenExport, std::string_view file) {
  std::string out;
  screenExport.begin(out);
  view::CallerScreen screen([&](const view::ScreenRow& row) { screenExport.row(row, out); });
  screen.show(file);
  screen.endFile();
  screen.finish();
  screenExport.end(out);
  return out;
}

std::string ansiOf(std::string_view file, view::SauceFields sauce = {"", "", "", "20261222"}) {
  view::AnsiExport ansi(std::move(sauce));
  return exportOf(ansi, file);
}

// The art without its SAUCE record.
std::string artOf(const std::string& ansi) { return ansi.substr(0, ansi.size() - kSauceLength); }

TEST(TextExport, GlyphsAsUtf8WithoutTheBlanksAtTheEnd) {
  view::TextExport text;
  EXPECT_EQ(exportOf(text, "\xc9\xcd\xbb \x01\0  \r\n\r\n@X1F  x\b\b"s), "╔═╗ ☺\n\n  x\n");
}

// A line end in a background colour or blinking would colour the next row
// on some terminals: the colours are reset before it.
TEST(AnsiExport, ColoursAsTheSceneWritesThemAndRowsEndedByCrLf) {
  EXPECT_EQ(artOf(ansiOf("@X09ab@X1Fc\r\n@X8Cd\r\n@X0Ce")),
            "\x1b[0;1;34;40mab\x1b[0;1;37;44mc\x1b[0m\r\n"
            "\x1b[0;1;5;31;40md\x1b[0m\r\n"
            "\x1b[0;1;31;40me\r\n\x1b[0m\x1a");
}

// No row fills the last column, which some readers wrap at once and others
// only when a glyph follows: a full row stops a cell short, its blanks in
// one colour to the end a clearing to the row's end, or else its last cell
// left out and counted.
TEST(AnsiExport, AFullRowStopsACellShortOfTheLastColumn) {
  const std::string full(view::kScreenColumns, '=');
  view::AnsiExport ansi({"", "", "", "20261222"});
  EXPECT_EQ(artOf(exportOf(ansi, full + "\r\nnext\r\n@X1Fbar" + std::string(view::kScreenColumns - 3, ' '))),
            "\x1b[0;37;40m" + full.substr(1) + "\r\n\r\nnext\r\n\x1b[0;1;37;44mbar\x1b[K\x1b[0m\r\n\x1b[0m\x1a");
  EXPECT_EQ(ansi.changedCells().count, 1);
  EXPECT_EQ(ansi.changedCells().firstRow, 1);
  EXPECT_EQ(ansi.changedCells().firstColumn, view::kScreenColumns);
}

TEST(AnsiExport, BlanksOnBlackAtARowsEndAreLeftOutButTheLastRowHasOne) {
  EXPECT_EQ(artOf(ansiOf("a   \r\n@X10  \r\n@X07   ")),
            "\x1b[0;37;40ma\r\n\x1b[0;30;44m  \x1b[0m\r\n \r\n\x1b[0m\x1a");
}

TEST(AnsiExport, BytesThatReadersActOnAreWrittenAsLookAlikes) {
  // A backspace in the file has moved the cursor; the export holds the result.
  EXPECT_EQ(artOf(ansiOf("ab\b\bc")), "\x1b[0;37;40mcb\r\n\x1b[0m\x1a");
  view::ScreenRow row;
  // ... and those that start a host's code in any file: Synchronet's byte
  // 1, WWIV's heart and byte 15.
  const std::string actedOn = "\x07\x08\x09\x0a\x0c\x0d\x1a\x1b\x00\x01\x03\x0f"s;
  for (std::size_t cell = 0; cell < actedOn.size(); ++cell) {
    row[cell].byte = static_cast<std::uint8_t>(actedOn[cell]);
  }
  view::AnsiExport ansi({});
  std::string out;
  ansi.row(row, out);
  ansi.end(out);
  EXPECT_EQ(artOf(out), "\x1b[0;37;40m\xf9\xdbo\xdb+\x0e\x10\x11 \x02\x04*\r\n\x1b[0m\x1a");
  EXPECT_EQ(ansi.changedCells().count, 11);  // all but the NUL, a blank either way
}

// A user's handle "|07" on WWIV, "%UN" on ENiGMA½, an e-mail address: the
// colour is sent again after the byte that would start the code.
TEST(AnsiExport, TextThatAHostTakesForItsCodeShowsAsText) {
  view::AnsiExport ansi({});
  std::string out;
  view::ScreenRow row;
  const std::string_view text = "a|07 %UN e@mail";
  for (std::size_t cell = 0; cell < text.size(); ++cell) {
    row[cell].byte = static_cast<std::uint8_t>(text[cell]);
  }
  ansi.row(row, out);
  ansi.end(out);
  const std::string grey = "\x1b[0;37;40m";
  EXPECT_EQ(artOf(out), grey + "a|" + grey + "07 %" + grey + "UN e@" + grey + "mail\r\n\x1b[0m\x1a");
  EXPECT_EQ(ansi.changedCells().count, 0);
}

TEST(AnsiExport, TheSauceRecordTellsTheWidthTheFontAndTheRows) {
  const std::string ansi = ansiOf("one\r\ntwo\r\nthree", {"Bulletin", "Sysop", "The Board", "20261222"});
  ASSERT_GT(ansi.size(), kSauceLength);
  const std::string sauce = ansi.substr(ansi.size() - kSauceLength);
  EXPECT_EQ(sauce.substr(0, 7), "SAUCE00");
  EXPECT_EQ(sauce.substr(7, 35), "Bulletin" + std::string(27, ' '));
  EXPECT_EQ(sauce.substr(42, 20), "Sysop" + std::string(15, ' '));
  EXPECT_EQ(sauce.substr(62, 20), "The Board" + std::string(11, ' '));
  EXPECT_EQ(sauce.substr(82, 8), "20261222");
  const auto number = [&](std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t byte = 0; byte < bytes; ++byte) {
      value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(sauce[at + byte])) << (8 * byte);
    }
    return value;
  };
  const std::size_t artLength = ansi.size() - kSauceLength - 1;
  EXPECT_EQ(ansi[artLength], '\x1a');
  EXPECT_EQ(number(90, 4), artLength);
  EXPECT_EQ(number(94, 1), 1U);   // character data
  EXPECT_EQ(number(95, 1), 1U);   // ANSi
  EXPECT_EQ(number(96, 2), 80U);  // columns
  EXPECT_EQ(number(98, 2), 3U);   // rows
  EXPECT_EQ(number(104, 1), 0U);  // no comments
  EXPECT_EQ(number(105, 1), 2U);  // 8-pixel letters, iCE colours off
  EXPECT_EQ(sauce.substr(106), "IBM VGA" + std::string(15, '\0'));
}

TEST(HtmlExport, ASelfContainedPageWithEveryRowEightyCellsWide) {
  view::HtmlExport html("Board <&> \"news\"", "Sysop & co");
  const std::string page = exportOf(html, "@X1Ea<b>&@X07c\r\n");
  EXPECT_NE(page.find("<title>Board &lt;&amp;&gt; &quot;news&quot;</title>"), std::string::npos);
  EXPECT_NE(page.find("<meta name=\"author\" content=\"Sysop &amp; co\">"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  EXPECT_NE(page.find("<pre><span class=\"f14 b1\">a&lt;b&gt;&amp;</span><span class=\"f7 b0\">c" +
                      std::string(view::kScreenColumns - 6, ' ') + "</span>\n</pre>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".f14{color:#ffff55}"), std::string::npos);
  EXPECT_NE(page.find(".b1{background:#0000aa}"), std::string::npos);
}

// The text of a page's rows: the markup dropped, the entities read back.
std::vector<std::string> pageRows(const std::string& page) {
  const std::size_t start = page.find("<pre>") + std::string_view("<pre>").size();
  std::string text = page.substr(start, page.find("</pre>") - start);
  for (std::size_t tag = text.find('<'); tag != std::string::npos; tag = text.find('<', tag)) {
    text.erase(tag, text.find('>', tag) + 1 - tag);
  }
  const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    rows.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return rows;
}

// The exports write a row's glyphs from tables, ASCII rows by a quicker
// path: every byte that the cursor prints comes out as its glyph all the
// same, in the text and in the page. Byte 26 ends a display file's text,
// and has a test of its own.
TEST(ScreenExports, EveryByteThatPrintsShowsItsGlyph) {
  std::string file;
  std::vector<std::string> glyphRows(1);
  std::size_t cells = 0;
  // ASCII first, so that the first row is ASCII alone.
  for (int place = 0; place < 256; ++place) {
    const auto byte = static_cast<std::uint8_t>(place + ' ');
    if (byte == '\b' || byte == '\n' || byte == '\r' || byte == '\x1a') {
      continue;
    }
    if (cells == view::kScreenColumns) {
      glyphRows.emplace_back();
      cells = 0;
    }
    file += static_cast<char>(byte);
    glyphRows.back() += dos_screen::glyphOf(byte);
    ++cells;
  }
  const std::string lastRowBlanks(view::kScreenColumns - cells, ' ');

  view::TextExport text;
  std::string expectedText;
  for (const std::string& row : glyphRows) {
    expectedText += row + "\n";
  }
  EXPECT_EQ(exportOf(text, file), expectedText);

  view::HtmlExport html("", "");
  std::vector<std::string> expectedPage = glyphRows;
  expectedPage.back() += lastRowBlanks;
  EXPECT_EQ(pageRows(exportOf(html, file)), expectedPage);
}

TEST(HtmlExport, EachByteOfATitleThatIsNotUtf8IsOneReplacementCharacter) {
  view::HtmlExport html("\xff" "ABC <K\xe4ytt\xe4j\xe4t>", "\xe4");
  const std::string page = exportOf(html, "");
  EXPECT_NE(page.find("<title>\uFFFDABC &lt;K\uFFFDytt\uFFFDj\uFFFDt&gt;</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<meta name=\"author\" content=\"\uFFFD\">"), std::string::npos);
}

}  // namespace
