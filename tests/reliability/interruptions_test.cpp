// Signals at chosen points of a run, raised by the fault library from inside
// a file operation, so that the point is the same on every run.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "injected_fault.h"

namespace {

using testing_support::afterUserLines;
using testing_support::kBlock;
using testing_support::wholeBlocksOf;
using testing_support::Conference;
using testing_support::InjectedFault;
using testing_support::kBulletinFile;
using testing_support::kConferenceUserFile;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;

constexpr int kUsers = 9;
constexpr int kBreakExitCode = 255;

RunResult runRaising(const Conference& conference, int signalNumber, InjectedFault at) {
  RunOptions options;
  at.effect = "signal=" + std::to_string(signalNumber);
  testing_support::inject(at, options);
  return conference.run(options);
}

// An interrupt request that reaches the process itself ends the run at
// once, in the middle of the users phase: before the read of record 4.
class InterruptRequest : public testing::TestWithParam<int> {};

TEST_P(InterruptRequest, EndsTheRunAtOnceWith255AndNoReport) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  const RunResult result = runRaising(conference, GetParam(), {"pread", kConferenceUserFile, 6, ""});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, kBreakExitCode);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(result.standardError.ends_with("Done\nProcessing Users....")) << result.standardError;
  const std::size_t written = afterUserLines(4);
  EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers).substr(0, wholeBlocksOf(written)));
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptRequest, testing::Values(SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

/// The break key (SIGINT) pressed during a step: acted on after the step's
/// next console write.
struct BreakCase {
  std::string name;
  InjectedFault at;
  std::string consoleEnd;
  std::size_t bulletinSize;  // what had been handed over when the run ended
  bool lastRecordCutShort = false;  // the phase then fails on it
};

class BreakDuringAPhase : public testing::TestWithParam<BreakCase> {};

TEST_P(BreakDuringAPhase, LetsThePhaseFinishThenEndsWith255AndNoReport) {
  Conference conference(testing_support::numberedUsers(kUsers));
  if (GetParam().lastRecordCutShort) {
    const std::string records = readFile(conference.conferenceUserFile());
    testing_support::writeFile(conference.conferenceUserFile(), records + records.substr(0, 123));
    conference.rememberInputs();
  }
  const RunResult result = runRaising(conference, SIGINT, GetParam().at);
  EXPECT_EQ(result.exitCode, kBreakExitCode);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(result.standardError.ends_with(GetParam().consoleEnd)) << result.standardError;
  EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers).substr(0, GetParam().bulletinSize));
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(
    Phases, BreakDuringAPhase,
    testing::Values(
        // openFiles writes nothing to the console: the break shows after the
        // first progress text, and the header is never written.
        BreakCase{"OpenFiles", {"open", kConferenceUserFile, 1, ""}, "\nProcessing Header...^C\n", 0},
        BreakCase{"Header", {"write", kBulletinFile, 1, ""}, "\nProcessing Header...Done\n^C\n", 3 * kBlock},
        BreakCase{"Users",
                  {"pread", kConferenceUserFile, 3, ""},
                  "\nProcessing Users....Done\n^C\n",
                  wholeBlocksOf(afterUserLines(kUsers))},
        // A failure ends the phase early, and the break still wins over its report.
        BreakCase{"UsersThenACutShortRecord",
                  {"pread", kConferenceUserFile, 3, ""},
                  "\nProcessing Users....^C\n",
                  wholeBlocksOf(afterUserLines(kUsers)),
                  true},
        BreakCase{"Footer", {"close", kBulletinFile, 1, ""}, "\nProcessing Bottom...Done\n^C\n", 1707}),
    [](const auto& info) { return info.param.name; });

}  // namespace
