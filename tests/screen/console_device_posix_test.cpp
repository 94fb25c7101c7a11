#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/conference.h"
#include "support/programs.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::TerminalOptions;
using testing_support::TerminalSession;

// CON as the bulletin, as a DOS batch file names it (any case, an
// extension, a directory before it), is the terminal the program runs on:
// the bulletin's text appears there, and no file of that name is made.
TEST(ConsoleDevice, TakesTheBulletinOnTheTerminal) {
  const testing_support::Conference conference;
  const auto& directory = conference.directory();
  for (const std::string& name : std::vector<std::string>{"CON", "con.pcb", directory / "Con"}) {
    SCOPED_TRACE(name);
    TerminalOptions options;
    options.arguments = {"c", conference.confPath(), conference.dataPath(), name};
    options.standardErrorApart = true;  // the screen shows the bulletin alone
    TerminalSession screen(testing_support::kQuellox, options);
    EXPECT_EQ(screen.waitForExit(), 0);
    EXPECT_NE(screen.rowShowing("@X07  Sysop"), 0) << screen.screenText();
    EXPECT_NE(screen.rowShowing("1 Users In This Conference"), 0) << screen.screenText();
    EXPECT_FALSE(testing_support::fileExists(directory / "con"));
    EXPECT_FALSE(testing_support::fileExists(directory / "con.pcb"));
    EXPECT_FALSE(testing_support::fileExists(directory / "Con"));
  }
  EXPECT_TRUE(conference.inputsUnchanged());
}

}  // namespace
