// The caller's text read as UTF-8, and as a message and a web page show it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos_screen/html_text.h"
#include "dos_screen/message_text.h"
#include "dos_screen/utf8.h"

namespace {

using namespace std::string_literals;

struct Utf8Case {
  std::string text;
  std::optional<char32_t> codePoint;  // none: the first byte is not UTF-8
  std::size_t length;
};

TEST(Utf8, EachWellFormedSequenceIsOneCharacterAndEachOtherByteOneOfItsOwn) {
  const std::vector<Utf8Case> cases{
      {"A", U'A', 1},
      {"\0"s, U'\0', 1},
      {"\xC3\xA4y", U'ä', 2},
      {"\xE2\x98\xBA", U'☺', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\xC2\x9B", U'\u009B', 2},
      {"\x80", std::nullopt, 1},                  // a continuation byte alone
      {"\xFF" "ABC", std::nullopt, 1},            // no lead byte at all
      {"\xE4ytt", std::nullopt, 1},               // Latin-1 ä
      {"\xC3", std::nullopt, 1},                  // cut short by the end
      {"\xE2\x98" "A", std::nullopt, 1},          // cut short by a letter
      {"\xC0\xAF", std::nullopt, 1},              // overlong '/'
      {"\xE0\x80\xAF", std::nullopt, 1},          // overlong '/'
      {"\xF0\x8F\xBF\xBF", std::nullopt, 1},      // overlong U+FFFF
      {"\xED\xA0\x80", std::nullopt, 1},          // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 1},      // past U+10FFFF
      {"\xF5\x80\x80\x80", std::nullopt, 1},
  };
  for (const Utf8Case& testCase : cases) {
    SCOPED_TRACE(testing::PrintToString(testCase.text));
    const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(testCase.text);
    EXPECT_EQ(character.codePoint, testCase.codePoint);
    EXPECT_EQ(character.length, testCase.length);
  }
}

// Text given a part at a time, a part ending inside a character: that
// character waits for the next part; every other byte goes with its own.
TEST(Utf8, APartEndingInsideACharacterIsWholeBeforeIt) {
  const std::vector<std::pair<std::string, std::size_t>> cases{
      {"", 0},
      {"abc", 3},
      {"a\xC3\xA4", 3},          // whole
      {"a\xC3", 1},               // two bytes, one there
      {"a\xE2\x98", 1},           // three bytes, two there
      {"a\xF0\x9F\x98", 1},       // four bytes, three there
      {"a\xF0\x9F\x98\x80", 5},   // whole
      {"\xC3\xA4\x80", 3},        // a continuation byte on its own: no character waits for it
      {"a\x84", 2},               // code page 437, not UTF-8
      {"a\xFF", 2},
  };
  for (const auto& [text, whole] : cases) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(dos_screen::lengthOfWholeCharacters(text), whole);
  }
}

// A message's text read back by the escapes' own rule.
std::string readBack(std::string_view shown) {
  std::string text;
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] == '\\' && at + 1 < shown.size() && shown[at + 1] == '\\') {
      text += '\\';
      ++at;
    } else if (shown[at] == '\\' && at + 3 < shown.size() && isOctal(shown[at + 1]) && isOctal(shown[at + 2]) &&
               isOctal(shown[at + 3])) {
      text += static_cast<char>(std::stoi(std::string(shown.substr(at + 1, 3)), nullptr, 8));
      at += 3;
    } else {
      text += shown[at];
    }
  }
  return text;
}

struct EscapeCase {
  std::string text;
  std::string shown;
};

TEST(MessageText, ControlCharactersAndBytesThatAreNotUtf8AreEscapedAndReadBackAsTheText) {
  const std::vector<EscapeCase> cases{
      {"bull1.pcb", "bull1.pcb"},
      {"Käyttäjät ☺.pcb", "Käyttäjät ☺.pcb"},
      {"x\x1b]0;PWNED\x07", "x\\033]0;PWNED\\007"},
      {"a\tb\nc\rd", "a\\011b\\012c\\015d"},
      {"\0\x7f"s, "\\000\\177"},
      {"\xC2\x9B" "2J", "\\302\\2332J"},  // CSI, as a terminal reads U+009B
      {"K\xE4ytt\xE4j\xE4t", "K\\344ytt\\344j\\344t"},
      {"\xFF" "ABCDEF", "\\377ABCDEF"},
      // A backslash stays one unless it would read as an escape.
      {"c:\\bbs\\conf1\\users.cnf", "c:\\bbs\\conf1\\users.cnf"},
      {"c:\\bbs\\2024", "c:\\bbs\\\\2024"},
      {"c:\\bbs\\8", "c:\\bbs\\8"},
      {"a\\\\b", "a\\\\\\b"},
      {"a\\\x1b", "a\\\\\\033"},
      {"ends in \\", "ends in \\"},
      {"\\033", "\\\\033"},
  };
  for (const EscapeCase& testCase : cases) {
    SCOPED_TRACE(testing::PrintToString(testCase.text));
    const std::string shown = dos_screen::escapedForMessage(testCase.text);
    EXPECT_EQ(shown, testCase.shown);
    EXPECT_EQ(readBack(shown), testCase.text);
  }
}

// Markup as references, a control byte as the glyph a DOS screen shows for
// it, and what is no text (a byte that is not UTF-8, a C1 control) as U+FFFD.
TEST(HtmlText, HoldsNoMarkupAndNoControlCharacter) {
  const std::vector<EscapeCase> cases{
      {"o/t_utils users", "o/t_utils users"},
      {"Käyttäjät ☺", "Käyttäjät ☺"},
      {"<b>&amp;</b>", "&lt;b&gt;&amp;amp;&lt;/b&gt;"},
      {"say \"hi\", it's", "say &quot;hi&quot;, it's"},
      {"a\x1b\x01\x7f" "b", "a\u2190\u263A\u2302b"},
      {"\0\t\n\r"s, " \u25CB\u25D9\u266A"},
      {"x\x1b]0;PWNED\x07", "x\u2190]0;PWNED\u2022"},
      {"\xC2\x9B" "2J \xC2\x85 \xC2\xA0", "\uFFFD2J \uFFFD \u00A0"},  // CSI and NEL are no text
      {"K\xE4ytt\xE4j\xE4t", "K\uFFFDytt\uFFFDj\uFFFDt"},
      {"\xE2\x98" "A", "\uFFFD\uFFFDA"},
  };
  for (const EscapeCase& testCase : cases) {
    SCOPED_TRACE(testing::PrintToString(testCase.text));
    EXPECT_EQ(dos_screen::htmlText(testCase.text), testCase.shown);
  }
}

}  // namespace
