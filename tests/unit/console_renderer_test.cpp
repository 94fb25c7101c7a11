#include "dos_screen/console_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

namespace {

using dos_screen::ConsoleRenderer;

constexpr std::uint8_t kLightGreyOnBlack = 0x07;
constexpr std::uint8_t kWhiteOnBlue = 0x1F;

std::string rendered(ConsoleRenderer& renderer, std::string_view bytes, std::uint8_t attribute = kLightGreyOnBlack) {
  std::string out;
  renderer.write(bytes, attribute, out);
  return out;
}

TEST(ConsoleRenderer, WritingInTheLastColumnStartsTheNextRowAtOnce) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::terminal, 10);
  std::string out;
  renderer.clear(kLightGreyOnBlack, true, out);
  // Ten characters fill the row; the line end after them leaves an empty row.
  EXPECT_EQ(rendered(renderer, "0123456789\r\n"), "\x1b[0;37;40m0123456789\r\n\r\n");
  EXPECT_EQ(rendered(renderer, "012345678\r\n"), "012345678\r\n");
  EXPECT_EQ(rendered(renderer, "0123456789abc"), "0123456789\r\nabc");
}

TEST(ConsoleRenderer, BackspaceStopsAtTheFirstColumn) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::terminal, 80);
  std::string out;
  renderer.clear(kLightGreyOnBlack, false, out);
  EXPECT_EQ(rendered(renderer, "\bab\b\b\b\a"), "ab\b\b\a");
}

TEST(ConsoleRenderer, ShowsCodePage437Glyphs) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::log, 80);
  EXPECT_EQ(rendered(renderer, "\x01\x1b\xb0\xdb\x7f\xe1 A"), "☺←░█⌂ß A");
  EXPECT_EQ(dos_screen::glyphOf(0), " ");
  EXPECT_EQ(dos_screen::glyphOf(0xff), "\u00a0");
}

// The exports write glyphs from their slots, and ASCII bytes as they stand.
TEST(CodePage437, EachSlotHoldsItsGlyphAndOnlyAsciiBytesAreTheirOwnGlyphs) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const dos_screen::GlyphSlot& slot = dos_screen::glyphSlots()[byte];
    EXPECT_EQ(std::string_view(slot.bytes.data(), slot.length), dos_screen::glyphOf(byte)) << "byte " << value;
    EXPECT_EQ(dos_screen::isItsOwnGlyph(byte), dos_screen::glyphOf(byte) == std::string(1, static_cast<char>(byte)))
        << "byte " << value;
  }
}

TEST(ConsoleRenderer, SendsColoursOnlyWhenTheyChange) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::terminal, 80);
  std::string out;
  renderer.clear(kWhiteOnBlue, false, out);
  EXPECT_EQ(out, "\x1b[0;97;44m\x1b[2J\x1b[H");
  EXPECT_EQ(rendered(renderer, "a", kWhiteOnBlue), "a");
  EXPECT_EQ(rendered(renderer, "b", 0x08), "\x1b[0;90;40mb");
  EXPECT_EQ(rendered(renderer, "c", 0xB4), "\x1b[0;31;46;5mc");
}

TEST(ConsoleRenderer, TheTerminalsOwnColoursAreNeverTakenForAnAttribute) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::terminal, 80);
  std::string out;
  renderer.clear(kLightGreyOnBlack, true, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[2J\x1b[H");
  EXPECT_EQ(rendered(renderer, "x"), "\x1b[0;37;40mx");
}

TEST(ConsoleRenderer, ALogGetsThePlainTextWithNewlines) {
  ConsoleRenderer renderer(ConsoleRenderer::Target::log, 10);
  std::string out;
  renderer.clear(kWhiteOnBlue, false, out);
  EXPECT_EQ(out, "");
  EXPECT_EQ(rendered(renderer, "Processing Users....Done\r\n\b\a", kWhiteOnBlue), "Processing Users....Done\n");
}

}  // namespace
