// However a run ends, the terminal is left in its own colours: the cell
// after the program's last text, where the shell's prompt comes next, is
// not in the program's dark grey.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/fifo_bulletin.h"
#include "support/programs.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::Conference;
using testing_support::FifoBulletin;
using testing_support::ScreenPosition;
using testing_support::TerminalSession;

constexpr std::string_view kPrompt = "$ ";
// A pipe small enough that the run is still in its users phase when the
// test acts.
constexpr FifoBulletin::Held kHeld{4096};

std::vector<fixtures::UserEntry> manyUsers() {
  return std::vector<fixtures::UserEntry>(2000, {"Caller", "Somewhere", 1, 2, 3});
}

struct Ending {
  std::string name;
  int exitCode;
  // Starts the run on `conference`, and ends it in its own way.
  std::function<void(const Conference& conference, std::unique_ptr<TerminalSession>& screen)> run;
};

std::unique_ptr<TerminalSession> onTerminal(std::vector<std::string> arguments) {
  return std::make_unique<TerminalSession>(testing_support::kQuellox,
                                           testing_support::terminalOptionsWith(std::move(arguments)));
}

// The run waits in its users phase on the held bulletin, and `end` ends it there.
void endDuringTheUsersPhase(const Conference& conference, std::unique_ptr<TerminalSession>& screen,
                            const std::function<void(TerminalSession&, const FifoBulletin&)>& end) {
  const FifoBulletin bulletin(conference.bulletin(), kHeld);
  screen = onTerminal(conference.arguments());
  ASSERT_TRUE(screen->waitForText("Processing Users....")) << screen->screenText();
  end(*screen, bulletin);
  screen->waitForExit();
}

const Ending kEndings[] = {
    {"Normal", 0, [](const Conference& c, auto& screen) { screen = onTerminal(c.arguments()); }},
    {"Usage", 0, [](const Conference&, auto& screen) { screen = onTerminal({}); }},
    {"RuntimeError", 2,
     [](const Conference& c, auto& screen) {
       testing_support::removeFile(c.conferenceUserFile());
       screen = onTerminal(c.arguments());
     }},
    {"Break", 255,
     [](const Conference& c, auto& screen) {
       endDuringTheUsersPhase(c, screen, [](TerminalSession& terminal, const FifoBulletin& bulletin) {
         // Once the line typed after it waits for reading, the driver has
         // turned the break key into SIGINT.
         terminal.type("\x03" "x\r");
         ASSERT_TRUE(terminal.waitForWaitingInput(2));
         bulletin.drain();
       });
     }},
    {"Signal", 255,
     [](const Conference& c, auto& screen) {
       endDuringTheUsersPhase(c, screen, [](TerminalSession& terminal, const FifoBulletin&) {
         ASSERT_TRUE(terminal.waitUntilCatching(SIGTERM));
         terminal.sendSignal(SIGTERM);
       });
     }},
};

class TerminalColours : public testing::TestWithParam<Ending> {};

TEST_P(TerminalColours, AreTheTerminalsOwnAfterTheLastTextAndForTheNextPrompt) {
  const Conference conference(manyUsers());
  std::unique_ptr<TerminalSession> screen;
  GetParam().run(conference, screen);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->waitForExit(), GetParam().exitCode) << screen->screenText();
  const ScreenPosition afterTheLastText = screen->cursor();
  ASSERT_GT(afterTheLastText.row, 1) << screen->screenText();
  screen->show(kPrompt);
  for (int column = afterTheLastText.column; column < afterTheLastText.column + 2; ++column) {
    SCOPED_TRACE("column " + std::to_string(column));
    EXPECT_EQ(screen->character(afterTheLastText.row, column), std::string(1, kPrompt[column - afterTheLastText.column]));
    EXPECT_EQ(screen->foreground(afterTheLastText.row, column), std::nullopt) << screen->screenText();
    EXPECT_EQ(screen->background(afterTheLastText.row, column), std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, TerminalColours, testing::ValuesIn(kEndings),
                         [](const auto& info) { return info.param.name; });

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

}  // namespace
