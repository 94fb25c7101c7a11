#include "platform/win32/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::win32::argumentsOfTail;
using platform::win32::commandTailOf;
using Arguments = std::vector<std::wstring>;

TEST(CommandTail, IsWhatFollowsTheProgramsNameUnchanged) {
  EXPECT_EQ(commandTailOf(LR"("C:\Program Files\quellox.exe" a "b c")"), LR"( a "b c")");
  EXPECT_EQ(commandTailOf(LR"(quellox.exe	conf c:\bbs)"), LR"(	conf c:\bbs)");
  EXPECT_EQ(commandTailOf(LR"("C:\a b\quellox"x y)"), LR"( y)");
  EXPECT_EQ(commandTailOf(LR"(C:\BBS\"Quellox 1"\quellox.exe n "a b")"), LR"( n "a b")");
  EXPECT_EQ(commandTailOf(L"quellox"), L"");
  EXPECT_EQ(commandTailOf(LR"("C:\no closing quote)"), L"");
  EXPECT_EQ(commandTailOf(LR"(C:\"no closing quote a b)"), L"");
  EXPECT_EQ(commandTailOf(L""), L"");
}

// The companions' arguments, cut from the tail as Windows programs cut theirs.
struct TailCase {
  const wchar_t* tail;
  Arguments arguments;
};

class CompanionArguments : public testing::TestWithParam<TailCase> {};

TEST_P(CompanionArguments, AreCutAsWindowsProgramsCutTheirs) {
  EXPECT_EQ(argumentsOfTail(GetParam().tail), GetParam().arguments) << "tail: " << testing::PrintToString(
      std::wstring(GetParam().tail));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CompanionArguments,
    testing::Values(
        TailCase{L"", {}}, TailCase{L"   ", {}}, TailCase{L" a\tb  c ", {L"a", L"b", L"c"}},
        TailCase{LR"( --title "Käyttäjät ja muut" b.pcb)", {L"--title", L"Käyttäjät ja muut", L"b.pcb"}},
        TailCase{LR"( --skip "" x)", {L"--skip", L"", L"x"}},
        TailCase{LR"( C:\BBS\B1.PCB C:\BBS\)", {LR"(C:\BBS\B1.PCB)", LR"(C:\BBS\)"}},
        TailCase{LR"( "C:\Quellox 1\"" d)", {LR"(C:\Quellox 1")", L"d"}},
        TailCase{LR"( "C:\Quellox 1\\" d)", {LR"(C:\Quellox 1\)", L"d"}},
        TailCase{LR"( a\\\"b c)", {LR"(a\"b)", L"c"}}, TailCase{LR"( d"e f"g h)", {L"de fg", L"h"}},
        TailCase{L" \u03a9\u03bc\u03ad\u03b3\u03b1.pcb \U0001F600",
                 {L"\u03a9\u03bc\u03ad\u03b3\u03b1.pcb", L"\U0001F600"}},
        TailCase{LR"( "open to the end)", {L"open to the end"}}));

}  // namespace
