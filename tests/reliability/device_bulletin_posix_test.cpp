// The bulletin as a device: every write operation is handed over at its end.
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/fifo_bulletin.h"
#include "support/programs.h"

namespace {

using testing_support::Conference;
using testing_support::FifoBulletin;
using testing_support::isRuntimeErrorReport;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;

const std::string kFifoName = "bull.fifo";
const std::string kFifoFile = "/" + kFifoName;  // the end of its path, for the injected faults
const std::string kFirstHeaderLine =
    "@CLS@@X01    _____________    ______________________________    ____________________@X07\r\n";

// The program stops itself (SIGSTOP) at its second write on the FIFO, so
// that the test sees exactly what the first one handed over.
RunOptions stoppingAtTheSecondWrite(const Conference& conference, const FifoBulletin& fifo) {
  RunOptions options;
  options.arguments = conference.argumentsWithBulletin(fifo.path());
  testing_support::inject({"write", kFifoFile, 2, "signal=" + std::to_string(SIGSTOP)}, options);
  return options;
}

TEST(DeviceBulletin, TheFullDeviceFailsWith101) {
  const Conference conference;
  RunOptions options;
  options.arguments = conference.argumentsWithBulletin("/dev/full");
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 101)) << result.standardOutput;
  EXPECT_TRUE(result.standardError.ends_with("\nProcessing Header...")) << result.standardError;
  EXPECT_TRUE(conference.inputsUnchanged());
}

TEST(DeviceBulletin, AFifoReceivesEveryWriteOperationAtItsEnd) {
  const Conference conference;
  const FifoBulletin fifo(conference.directory() / kFifoName);
  std::string first;
  RunOptions options = stoppingAtTheSecondWrite(conference, fifo);
  options.whenStopped = [&] { first = fifo.readWaiting(); };
  const std::string log = conference.directory() / "writes.log";
  testing_support::logWrites(kFifoFile, log, options);

  const RunResult result = conference.run(options);
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(first, kFirstHeaderLine);
  const std::string bulletin = first + fifo.readWaiting();
  EXPECT_EQ(conference.run().exitCode, 0);
  EXPECT_EQ(bulletin, readFile(conference.bulletin()));

  // The header's first lines, then its middle line in parts: the text before
  // the name, the name "c", each of its 34 spaces alone, the rest.
  std::vector<std::size_t> expected{90, 88, 34, 1};
  expected.insert(expected.end(), 34, 1);
  expected.push_back(36);
  const auto writes = testing_support::loggedWrites(log);
  ASSERT_GE(writes.size(), expected.size());
  EXPECT_EQ(std::vector(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
  EXPECT_EQ(std::accumulate(writes.begin(), writes.end(), std::size_t{0}), bulletin.size());
}

TEST(DeviceBulletin, AFifoWhoseReaderGoesAwayEndsWithAnErrorNumberNotASignal) {
  const Conference conference;
  FifoBulletin fifo(conference.directory() / kFifoName);
  RunOptions options = stoppingAtTheSecondWrite(conference, fifo);
  options.whenStopped = [&] { fifo.closeReader(); };
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 162);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 162)) << result.standardOutput;
  EXPECT_TRUE(result.standardError.ends_with("\nProcessing Header...")) << result.standardError;
  EXPECT_TRUE(conference.inputsUnchanged());
}

// Opening a FIFO for writing waits for a reader, for ever if none comes,
// and a break cannot end the wait.
TEST(DeviceBulletin, AFifoWithoutAReaderFailsWith152BeforeAnythingIsWritten) {
  const Conference conference;
  const std::string fifo = conference.directory() / "bull.fifo";
  testing_support::makeFifo(fifo);
  RunOptions options;
  options.arguments = conference.argumentsWithBulletin(fifo);
  options.hangSeconds = 60;
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 152);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 152)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
  EXPECT_TRUE(conference.inputsUnchanged());
}

// The companions write a FIFO as quellox does: one without a reader fails at
// once, one whose reader quits fails the write, and neither is a signal.
struct FifoWriter {
  std::string name;
  std::string program;
  std::vector<std::string> (*arguments)(const Conference& conference, const std::string& fifo);
  int notReady;   // the exit code without a reader
  int readerGone;  // and after the reader has gone
  std::string notReadyWords;  // what the companion says; quellox reports its number alone
  std::string readerGoneWords;
};

void PrintTo(const FifoWriter& writer, std::ostream* out) { *out << writer.name; }

// An export long enough to be written in many pieces.
std::string longDisplayFile(const Conference& conference) {
  const std::string path = conference.directory() / "long.pcb";
  std::string text;
  while (text.size() < 512 * 1024) {
    text += "@X1F  Maximilian Rosewater\b\b\b Lakeside Computer Society   -5    0 123456 \r\n";
  }
  testing_support::writeFile(path, text);
  return path;
}

const std::vector<FifoWriter> kFifoWriters{
    {"Quellox", testing_support::kQuellox,
     [](const Conference& c, const std::string& fifo) { return c.argumentsWithBulletin(fifo); }, 152, 162, "", ""},
    {"QuelloxTop", testing_support::kQuelloxTop,
     [](const Conference& c, const std::string& fifo) {
       return std::vector<std::string>{"--format", "csv", "--count", "0", "c", c.confPath(), c.dataPath(), fifo};
     },
     152, 162, "", ""},
    {"QuelloxView", testing_support::kViewer,
     [](const Conference& c, const std::string& fifo) {
       return std::vector<std::string>{"--format", "text", "-o", fifo, longDisplayFile(c)};
     },
     1, 1, "No such device or address", "Broken pipe"},
};

class FifoOutput : public testing::TestWithParam<FifoWriter> {};

TEST_P(FifoOutput, WithoutAReaderFailsAtOnceAndLeavesTheFifo) {
  const Conference conference(std::vector<fixtures::UserEntry>(200, {"Sysop", "Anytown", 12, 3456, 78}));
  const std::string fifo = conference.directory() / kFifoName;
  testing_support::makeFifo(fifo);
  RunOptions options;
  options.arguments = GetParam().arguments(conference, fifo);
  options.hangSeconds = 60;
  const RunResult result = testing_support::runProgram(GetParam().program, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, GetParam().notReady);
  if (GetParam().notReadyWords.empty()) {
    EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 152)) << result.standardOutput;
  } else {
    EXPECT_EQ(result.standardError, "quellox-view: " + fifo + ": " + GetParam().notReadyWords + "\n");
  }
  EXPECT_EQ(result.standardError.find("Ranking"), std::string::npos) << result.standardError;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(conference.inputsUnchanged());
}

TEST_P(FifoOutput, WhoseReaderQuitsFailsTheWriteNotTheProcess) {
  const Conference conference(std::vector<fixtures::UserEntry>(200, {"Sysop", "Anytown", 12, 3456, 78}));
  FifoBulletin fifo(conference.directory() / kFifoName);
  RunOptions options;
  options.arguments = GetParam().arguments(conference, fifo.path());
  // Stopped before its first write, which a pipe of the viewer's pieces' size would hold up.
  testing_support::inject({"write", kFifoFile, 1, "signal=" + std::to_string(SIGSTOP)}, options);
  options.whenStopped = [&] { fifo.closeReader(); };
  const RunResult result = testing_support::runProgram(GetParam().program, options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, GetParam().readerGone);
  if (GetParam().readerGoneWords.empty()) {
    EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 162)) << result.standardOutput;
  } else {
    EXPECT_EQ(result.standardError, "quellox-view: " + fifo.path() + ": " + GetParam().readerGoneWords + "\n");
  }
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FifoOutput, testing::ValuesIn(kFifoWriters),
                         [](const auto& info) { return info.param.name; });

// Not the bulletin, but the same kind of file where a disk file belongs: a
// FIFO cannot be read at a position.
TEST(DeviceInput, AFifoForUsersCnfFailsWithASeekErrorBeforeTheBulletinIsTouched) {
  Conference conference;
  testing_support::writeFile(conference.bulletin(), "old bulletin");
  testing_support::removeFile(conference.conferenceUserFile());
  testing_support::makeFifo(conference.conferenceUserFile());
  const RunResult result = conference.run();
  EXPECT_EQ(result.exitCode, 156);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 156)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos);
  EXPECT_EQ(readFile(conference.bulletin()), "old bulletin");
}

}  // namespace
