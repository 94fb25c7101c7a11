// Signals and job control on a pseudo-terminal: whatever ends the run, and
// whether it runs in the foreground or the background, the terminal is left
// with the modes it had (`stty -a` before and after), the run never stops
// on SIGTTOU, and a signal ignored at start stays ignored.
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/conference.h"
#include "support/programs.h"
#include "support/terminal_screen.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::TerminalJob;
using testing_support::TerminalOptions;
using testing_support::TerminalSession;

constexpr int kUsers = 3;
constexpr int kInterruptExitCode = 255;
const std::string kOldBulletin = "yesterday's bulletin";

std::string signalName(int signalNumber) { return sigabbrev_np(signalNumber); }

/// A conference with an old bulletin, and a run of it on a terminal whose
/// output is held: the program waits in its first console write, after it
/// has set up its signals and the terminal.
struct HeldRun {
  explicit HeldRun(TerminalOptions options = {}) : conference(testing_support::numberedUsers(kUsers)) {
    testing_support::writeFile(conference.bulletin(), kOldBulletin);
    options.arguments = conference.arguments();
    options.outputHeld = true;
    screen.emplace(testing_support::kQuellox, options);
  }

  void expectTheWholeRun() {
    EXPECT_EQ(screen->waitForExit(), 0) << screen->screenText();
    EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers));
    expectTheTerminalAndInputsAsBefore();
  }

  void expectTheTerminalAndInputsAsBefore() const {
    EXPECT_FALSE(screen->stoppedInTheBackground());
    EXPECT_EQ(screen->modesAtExit(), screen->modesAtStart());
    EXPECT_TRUE(conference.inputsUnchanged());
  }

  Conference conference;
  std::optional<TerminalSession> screen;
};

/// A signal that the run was started with ignored, sent or typed while it runs.
struct IgnoredCase {
  std::string name;
  std::vector<int> ignored;
  int sent;            // 0: the key is typed instead
  std::string typed;
};

class IgnoredAtStart : public testing::TestWithParam<IgnoredCase> {};

TEST_P(IgnoredAtStart, StaysIgnoredAndTheRunGoesOnToItsEnd) {
  TerminalOptions options;
  options.ignoredSignals = GetParam().ignored;
  HeldRun run(options);
  ASSERT_TRUE(run.screen->waitUntilEchoIsOff());
  if (GetParam().sent != 0) {
    run.screen->sendSignal(GetParam().sent);
  } else {
    // A line end after it (the driver counts whole lines): once the driver
    // holds that, it has dealt with the signal key.
    run.screen->type(GetParam().typed + "\r");
    ASSERT_TRUE(run.screen->waitForWaitingInput(1));
  }
  run.screen->releaseOutput();
  run.expectTheWholeRun();
}

INSTANTIATE_TEST_SUITE_P(
    Signals, IgnoredAtStart,
    testing::Values(
        // nohup, then the hang-up of a logout
        IgnoredCase{"HangUpUnderNohup", {SIGHUP}, SIGHUP, ""},
        // a background job of a non-interactive shell, and the keys at the terminal
        IgnoredCase{"CtrlCAtABackgroundJobOfAScript", {SIGINT, SIGQUIT}, 0, "\x03"},
        IgnoredCase{"CtrlBackslashAtABackgroundJobOfAScript", {SIGINT, SIGQUIT}, 0, "\x1c"},
        IgnoredCase{"Terminate", {SIGTERM}, SIGTERM, ""},
        IgnoredCase{"UserSignal1", {SIGUSR1}, SIGUSR1, ""},
        IgnoredCase{"Alarm", {SIGALRM}, SIGALRM, ""}),
    [](const auto& info) { return info.param.name; });

/// A signal at its default when the run starts, which ends the run.
class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, GivesTheTerminalItsModesBackAndEndsTheRunAsTheSignalWould) {
  const int signalNumber = GetParam();
  HeldRun run;
  ASSERT_TRUE(run.screen->waitUntilEchoIsOff());
  run.screen->sendSignal(signalNumber);
  run.screen->releaseOutput();
  const int exitCode = run.screen->waitForExit();
  if (signalNumber == SIGTERM || signalNumber == SIGHUP || signalNumber == SIGQUIT) {
    EXPECT_EQ(exitCode, kInterruptExitCode);  // the interrupt requests
  } else {
    EXPECT_EQ(run.screen->endingSignal(), signalNumber);
  }
  EXPECT_EQ(readFile(run.conference.bulletin()), kOldBulletin);
  run.expectTheTerminalAndInputsAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGABRT, SIGPROF, SIGVTALRM, SIGXCPU, SIGTERM,
                                         SIGHUP, SIGQUIT),
                         [](const auto& info) { return signalName(info.param); });

TEST(TerminalModes, AreGivenBackOnARealTimeSignalToo) {
  HeldRun run;
  ASSERT_TRUE(run.screen->waitUntilEchoIsOff());
  run.screen->sendSignal(SIGRTMIN);
  run.screen->releaseOutput();
  run.screen->waitForExit();
  EXPECT_EQ(run.screen->endingSignal(), SIGRTMIN);
  run.expectTheTerminalAndInputsAsBefore();
}

// The fault library raises the signal inside the call that quiets the
// terminal, just after the change: the program must already know of it.
TEST(TerminalModes, AreGivenBackOnASignalRightAfterTheirChange) {
  testing_support::RunOptions injected;
  testing_support::inject({"tcsetattr", "", 1, "signal-after=" + std::to_string(SIGUSR1)}, injected);
  TerminalOptions options;
  options.environment = injected.environment;
  HeldRun run(options);
  run.screen->releaseOutput();
  run.screen->waitForExit();
  EXPECT_EQ(run.screen->endingSignal(), SIGUSR1);
  run.expectTheTerminalAndInputsAsBefore();
}

TEST(BackgroundJob, RunsToItsEndWithoutTouchingTheTerminal) {
  TerminalOptions options;
  options.job = TerminalJob::background;
  HeldRun run(options);
  run.screen->releaseOutput();
  run.expectTheWholeRun();
}

TEST(BackgroundJob, ABreakEndsItWithoutThrowingAwayTheShellsKeys) {
  TerminalOptions options;
  options.job = TerminalJob::background;
  HeldRun run(options);
  ASSERT_TRUE(run.screen->waitUntilCatching(SIGINT));
  run.screen->type("dir\r");
  ASSERT_TRUE(run.screen->waitForWaitingInput(4));
  run.screen->sendSignal(SIGINT);
  run.screen->releaseOutput();
  EXPECT_EQ(run.screen->waitForExit(), kInterruptExitCode) << run.screen->screenText();
  EXPECT_EQ(run.screen->keysLeftAtExit(), 4);
  EXPECT_EQ(readFile(run.conference.bulletin()), kOldBulletin);
  run.expectTheTerminalAndInputsAsBefore();
}

/// Ctrl-Z during the run, then "bg": the run ends in the background.
class StoppedThenBackground : public testing::TestWithParam<bool> {};

TEST_P(StoppedThenBackground, EndsWithoutStoppingAndLeavesTheShellsModes) {
  TerminalOptions options;
  options.job = TerminalJob::foreground;
  options.backgroundAfterStop = true;
  options.shellRestoresModes = GetParam();
  HeldRun run(options);
  ASSERT_TRUE(run.screen->waitUntilEchoIsOff());
  run.screen->type("\x1a" "\r");
  ASSERT_TRUE(run.screen->waitForWaitingInput(1));
  run.screen->releaseOutput();
  run.expectTheWholeRun();
}

INSTANTIATE_TEST_SUITE_P(Shells, StoppedThenBackground, testing::Bool(), [](const auto& info) {
  return info.param ? std::string("ShellRestoresItsModes") : std::string("ShellLeavesTheModes");
});

}  // namespace
