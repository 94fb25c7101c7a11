#include "platform/win32/command_tail.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandTail, IsWhatFollowsTheProgramsNameUnchanged) {
  using platform::win32::commandTailOf;
  EXPECT_EQ(commandTailOf(LR"("C:\Program Files\quellox.exe" a "b c")"), LR"( a "b c")");
  EXPECT_EQ(commandTailOf(LR"(quellox.exe	conf c:\bbs)"), LR"(	conf c:\bbs)");
  EXPECT_EQ(commandTailOf(LR"("C:\a b\quellox"x y)"), LR"( y)");
  EXPECT_EQ(commandTailOf(LR"(C:\BBS\"Quellox 1"\quellox.exe n "a b")"), LR"( n "a b")");
  EXPECT_EQ(commandTailOf(L"quellox"), L"");
  EXPECT_EQ(commandTailOf(LR"("C:\no closing quote)"), L"");
  EXPECT_EQ(commandTailOf(LR"(C:\"no closing quote a b)"), L"");
  EXPECT_EQ(commandTailOf(L""), L"");
}

}  // namespace
