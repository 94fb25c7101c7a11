// Code page 437 both ways, and the users' and the caller's texts as a
// screen shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_screen/code_page_437.h"
#include "dialects/shown_text.h"

namespace {

TEST(CodePage437, TextFromTheCommandLineIsConverted) {
  EXPECT_EQ(dos_screen::codePage437Of("Ä☺é ╔ab"), "\x8e\x01\x82 \xc9" "ab");
  EXPECT_EQ(dos_screen::codePage437Of("€ \xff"), "? ?");
}

// Each byte that is not UTF-8 is one "?", and the text after it is kept.
TEST(CodePage437, EachByteThatIsNotUtf8IsOneQuestionMark) {
  EXPECT_EQ(dos_screen::codePage437Of("\xff" "ABCDEF"), "?ABCDEF");
  EXPECT_EQ(dos_screen::codePage437Of("K\xe4ytt\xe4j\xe4t"), "K?ytt?j?t");  // Latin-1
  EXPECT_EQ(dos_screen::codePage437Of("\xe2\x98" "ab\xc3"), "??ab?");        // cut short
  EXPECT_EQ(dos_screen::codePage437Of("\xc3\xa4\xed\xa0\x80\xc3\xa4"), "\x84???\x84");  // a surrogate
}

// Every byte comes back from its glyph, but byte 0, whose glyph is byte 32's.
TEST(CodePage437, EachByteReadsBackFromItsGlyph) {
  std::string bytes;
  for (int byte = 1; byte < 256; ++byte) {
    bytes += static_cast<char>(byte);
  }
  EXPECT_EQ(dos_screen::codePage437Of(dos_screen::glyphsOf(bytes)), bytes);
  EXPECT_EQ(dos_screen::codePage437Of(dos_screen::glyphsOf(std::string(1, '\0'))), " ");
}

TEST(ShownText, DropsColourCodesAndDecodesCodePage437) {
  EXPECT_EQ(dialects::shownText("@X0FBob@X07 \x81\xE1@CLS@!"), "Bob \u00FC\u00DF!");
  EXPECT_EQ(dialects::shownText("50% @X"), "50% @X");
  EXPECT_EQ(dialects::shownText(std::string("\x01\x08", 2)), "\u263A\u25D8");
}

struct CallerTextCase {
  std::string text;
  std::string shown;
};

// UTF-8 stays as typed; text with any byte that is not UTF-8 is read whole
// as code page 437, so that a name typed on a DOS keyboard shows as the
// users' names do. Colour codes go either way.
TEST(ShownCallerText, KeepsUtf8AndReadsAnythingElseAsCodePage437) {
  const std::vector<CallerTextCase> cases{
      {"Main Board", "Main Board"},
      {"@X1FK\xC3\xA4ytt\xC3\xA4j\xC3\xA4t@CLS@", "K\u00E4ytt\u00E4j\u00E4t"},
      {"\xE2\x98\xBA \x81", "\u0393\u00FF\u2551 \u00FC"},  // one byte not UTF-8: all of it code page 437
      {"\x84@X0F\x81", "\u00E4\u00FC"},
      {"@X", "@X"},
      {"", ""},
  };
  for (const CallerTextCase& testCase : cases) {
    SCOPED_TRACE(testing::PrintToString(testCase.text));
    EXPECT_EQ(dialects::shownCallerText(testCase.text), testCase.shown);
  }
}

}  // namespace
