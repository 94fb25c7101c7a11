// Signals at chosen points of a run, raised by the fault library from inside
// a file operation, so that the point is the same on every run.
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "injected_fault.h"
#include "support/programs.h"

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

// The companions write their output whole and swap it for the old one at
// the end. The break is looked at last before the swap, with the break key
// held off from there: a break at the very rename finds the new output in
// place and the run complete, one just before it keeps the old output.
struct SwappingWriter {
  std::string name;
  std::string program;
  std::vector<std::string> (*arguments)(const Conference& conference, const std::string& output);
  std::string consoleEnd;  // how a complete run's console ends
};

void PrintTo(const SwappingWriter& writer, std::ostream* out) { *out << writer.name; }

const std::string kOldOutput = "the old output\n";
const std::string kOutputDirectory = "/shared";  // the unnamed file is opened in it
const std::string kOutputFile = "/out.txt";

using testing_support::namesIn;

const std::vector<SwappingWriter> kSwappingWriters{
    {"QuelloxTop", testing_support::kQuelloxTop,
     [](const Conference& c, const std::string& output) {
       return std::vector<std::string>{"--format", "csv", "c", c.confPath(), c.dataPath(), output};
     },
     "Writing List........Done\n"},
    {"QuelloxView", testing_support::kViewer,
     [](const Conference& c, const std::string& output) {
       const std::string input = c.directory() / "in.pcb";
       testing_support::writeFile(input, "@X1Fhello\r\n");
       return std::vector<std::string>{"--format", "text", "-o", output, input};
     },
     ""},
};

class BreakAtTheSwap : public testing::TestWithParam<SwappingWriter> {
 protected:
  BreakAtTheSwap() {
    std::filesystem::create_directory(directory());
    testing_support::writeFile(output(), kOldOutput);
  }

  std::string directory() const { return conference_.directory() / kOutputDirectory.substr(1); }
  std::string output() const { return directory() + kOutputFile; }

  RunResult runRaisingBreak(const InjectedFault& at) const {
    RunOptions options;
    options.arguments = GetParam().arguments(conference_, output());
    InjectedFault fault = at;
    fault.effect = "signal=" + std::to_string(SIGINT);
    testing_support::inject(fault, options);
    return testing_support::runProgram(GetParam().program, options);
  }

  // What the same run makes without a break, in a directory of its own.
  std::string outputOfAnUnbrokenRun() const {
    const std::string alone = conference_.directory() / "alone.txt";
    RunOptions options;
    options.arguments = GetParam().arguments(conference_, alone);
    const RunResult result = testing_support::runProgram(GetParam().program, options);
    EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
    return readFile(alone);
  }

  Conference conference_;
};

TEST_P(BreakAtTheSwap, DuringTheRenameCompletesTheRun) {
  const RunResult result = runRaisingBreak({"rename", kOutputFile, 1, ""});
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
  EXPECT_EQ(result.standardOutput.find("Runtime error"), std::string::npos) << result.standardOutput;
  EXPECT_TRUE(result.standardError.ends_with(GetParam().consoleEnd)) << result.standardError;
  EXPECT_EQ(result.standardError.find("^C"), std::string::npos) << result.standardError;
  EXPECT_EQ(readFile(output()), outputOfAnUnbrokenRun());
  EXPECT_EQ(namesIn(directory()), std::set<std::string>{kOutputFile.substr(1)});
  EXPECT_TRUE(conference_.inputsUnchanged());
}

// The one write of the small output is its last: the break comes after
// every console write of the run, and only the last look before the swap
// can see it.
TEST_P(BreakAtTheSwap, DuringTheLastWriteKeepsTheOldOutput) {
  const RunResult result = runRaisingBreak({"write", kOutputDirectory, 1, ""});
  if (GetParam().program == testing_support::kViewer) {
    // Ended by the break, whether by the signal itself or by 255.
    EXPECT_TRUE(result.signal == SIGINT || result.exitCode == kBreakExitCode) << result.exitCode;
  } else {
    EXPECT_EQ(result.exitCode, kBreakExitCode) << result.standardOutput;
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(result.standardError.ends_with("Writing List........^C\n")) << result.standardError;
  }
  EXPECT_EQ(readFile(output()), kOldOutput);
  EXPECT_EQ(namesIn(directory()), std::set<std::string>{kOutputFile.substr(1)});
  EXPECT_TRUE(conference_.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(Companions, BreakAtTheSwap, testing::ValuesIn(kSwappingWriters),
                         [](const auto& info) { return info.param.name; });

}  // namespace
