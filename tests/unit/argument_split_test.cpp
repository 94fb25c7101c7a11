#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/command_line.h"
#include "state/program_state.h"

namespace {

TEST(ArgumentSplit, CutsAtEveryControlCharacterAndBlank) {
  const std::string text = "  conf\tc:\\bbs\\conf1 \x01 \"my  path\"\x1f" "x\x7f\xff";
  EXPECT_EQ(argumentOfText(text, 1), "conf");
  EXPECT_EQ(argumentOfText(text, 2), "c:\\bbs\\conf1");
  EXPECT_EQ(argumentOfText(text, 3), "\"my");
  EXPECT_EQ(argumentOfText(text, 4), "path\"");
  EXPECT_EQ(argumentOfText(text, 5), "x\x7f\xff");
  EXPECT_EQ(argumentOfText(text, 6), "");
  EXPECT_EQ(argumentOfText("", 1), "");
  EXPECT_EQ(argumentOfText(" \t ", 1), "");
}

TEST(ArgumentSplit, WordsFromTheShellGiveTheSameArgumentsAsTheirJoinedText) {
  std::vector<std::string> words{"", "a b", "\tc", "d\te f", "", "g"};
  std::vector<char*> pointers;
  std::string joined;
  for (auto& word : words) {
    pointers.push_back(word.data());
    joined += (joined.empty() ? "" : " ") + word;
  }
  program.commandLineWords = pointers;
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(commandArgument(n), argumentOfText(joined, n)) << "argument " << n;
  }
  EXPECT_EQ(commandArgument(4), "d");
  EXPECT_EQ(commandArgument(7), "g");
  EXPECT_EQ(commandArgument(8), "");
  program.commandLineWords = {};
}

}  // namespace
