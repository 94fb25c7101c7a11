// Two runs on one bulletin at once: a cron entry that overran, two sysops.
// The run that has the bulletin keeps it; the other stops before emptying it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "support/programs.h"

namespace {

using testing_support::Conference;
using testing_support::kBlock;
using testing_support::isRuntimeErrorReport;
using testing_support::kBulletinFile;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;

constexpr int kUsers = 9;
constexpr int kAccessDenied = 5;

void expectRefusedBeforeTheBulletin(const RunResult& result) {
  EXPECT_EQ(result.exitCode, kAccessDenied);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, kAccessDenied)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
}

TEST(SecondRun, OnABulletinBeingWrittenStopsWith5AndLeavesItToTheFirst) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  // The first run stops itself at its fifth hand-over, in the users phase,
  // with four blocks in the file; the second runs to its end meanwhile.
  RunOptions first;
  testing_support::inject({"write", kBulletinFile, 5, "signal=" + std::to_string(SIGSTOP)}, first);
  std::string before;
  std::string after;
  RunResult second;
  first.whenStopped = [&] {
    before = readFile(conference.bulletin());  // readers take no lock
    second = conference.run();
    after = readFile(conference.bulletin());
  };

  const RunResult result = conference.run(first);

  expectRefusedBeforeTheBulletin(second);
  const std::string& whole = testing_support::bulletinOfAFaultlessRun(kUsers);
  EXPECT_EQ(before, whole.substr(0, 4 * kBlock));
  EXPECT_EQ(after, before);
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(readFile(conference.bulletin()), whole);
  EXPECT_TRUE(conference.inputsUnchanged());
}

TEST(SecondRun, ABulletinLockedByAnotherProgramIsRefusedWith5) {
  const Conference conference;
  testing_support::writeFile(conference.bulletin(), "yesterday's bulletin");
  const int holder = ::open(conference.bulletin().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);
  const RunResult result = conference.run();
  ::close(holder);
  expectRefusedBeforeTheBulletin(result);
  EXPECT_EQ(readFile(conference.bulletin()), "yesterday's bulletin");
  EXPECT_TRUE(conference.inputsUnchanged());
}

// Several runs may write to one device, as they could on DOS.
TEST(SecondRun, OnADeviceIsNotLockedOut) {
  const Conference conference;
  RunOptions first;
  first.arguments = conference.arguments();
  first.arguments.back() = "/dev/null";
  testing_support::inject({"write", "/dev/null", 2, "signal=" + std::to_string(SIGSTOP)}, first);
  RunResult second;
  first.whenStopped = [&] {
    RunOptions options;
    options.arguments = conference.arguments();
    options.arguments.back() = "/dev/null";
    second = conference.run(options);
  };
  const RunResult result = conference.run(first);
  EXPECT_EQ(second.exitCode, 0) << second.standardOutput;
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
}

// quellox, quellox-top and the viewer take one lock on the file they
// replace: flock(2), exclusive, on the file itself. Whichever writes first,
// a second writer of any of the three stops with 5 and leaves the file to
// it, as does a sysop's script that holds the lock (flock(1)).
struct Writer {
  std::string name;
  std::string program;
  std::vector<std::string> (*arguments)(const Conference& conference, const std::string& output);
  std::string stopAt;  // the end of the path its first write on the output counts on
  bool reportsItsNumber;  // else it says why on standard error and exits 1
};

const std::string kSharedDirectory = "shared";  // where a companion's unnamed file is made
const std::string kSharedFile = "shared.pcb";

std::string displayFileIn(const Conference& conference) {
  const std::string path = conference.directory() / "in.pcb";
  testing_support::writeFile(path, "@X1Fhello\r\n");
  return path;
}

const std::vector<Writer> kWriters{
    {"Quellox", testing_support::kQuellox,
     [](const Conference& c, const std::string& output) { return c.argumentsWithBulletin(output); },
     "/" + kSharedFile, true},
    {"QuelloxTop", testing_support::kQuelloxTop,
     [](const Conference& c, const std::string& output) {
       return std::vector<std::string>{"c", c.confPath(), c.dataPath(), output};
     },
     "/" + kSharedDirectory, true},
    {"QuelloxView", testing_support::kViewer,
     [](const Conference& c, const std::string& output) {
       return std::vector<std::string>{"--format", "text", "-o", output, displayFileIn(c)};
     },
     "/" + kSharedDirectory, false},
};

void expectRefusedWith5(const Writer& writer, const RunResult& result, const std::string& output) {
  if (writer.reportsItsNumber) {
    EXPECT_EQ(result.exitCode, kAccessDenied);
    EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, kAccessDenied)) << result.standardOutput;
  } else {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "quellox-view: " + output + ": locked by another program that writes it\n");
  }
}

class SharedOutput : public testing::Test {
 protected:
  SharedOutput() : conference_(testing_support::numberedUsers(kUsers)) {
    std::filesystem::create_directory(conference_.directory() / kSharedDirectory);
    testing_support::writeFile(output(), "yesterday's bulletin");
  }

  std::string output() const { return conference_.directory() / (kSharedDirectory + "/" + kSharedFile); }

  RunResult run(const Writer& writer, RunOptions options = {}) const {
    options.arguments = writer.arguments(conference_, output());
    return testing_support::runProgram(writer.program, options);
  }

  Conference conference_;
};

TEST_F(SharedOutput, ASecondWriterOfAnyKindStopsWith5AndLeavesTheFileToTheFirst) {
  for (const Writer& first : kWriters) {
    for (const Writer& second : kWriters) {
      SCOPED_TRACE(first.name + " first, then " + second.name);
      testing_support::writeFile(output(), "yesterday's bulletin");
      RunOptions options;
      testing_support::inject({"write", first.stopAt, 1, "signal=" + std::to_string(SIGSTOP)}, options);
      std::string before;
      std::string after;
      RunResult refused;
      options.whenStopped = [&] {
        before = readFile(output());
        refused = run(second);
        after = readFile(output());
      };
      const RunResult result = run(first, options);
      expectRefusedWith5(second, refused, output());
      EXPECT_EQ(after, before);
      EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
      const std::string written = readFile(output());
      EXPECT_EQ(run(first).exitCode, 0);
      EXPECT_EQ(written, readFile(output())) << "the first writer's output is not whole";
      EXPECT_EQ(std::filesystem::directory_iterator(conference_.directory() / kSharedDirectory)->path().filename(),
                kSharedFile);
    }
  }
  EXPECT_TRUE(conference_.inputsUnchanged());
}

TEST_F(SharedOutput, LockedByAScriptIsLeftAloneByEveryWriter) {
  const int holder = ::open(output().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    expectRefusedWith5(writer, run(writer), output());
    EXPECT_EQ(readFile(output()), "yesterday's bulletin");
  }
  ::close(holder);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(conference_.directory() / kSharedDirectory),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(conference_.inputsUnchanged());
}

// quellox has opened the bulletin but not yet locked it when a companion
// puts its own file in the bulletin's place: the file quellox then locks is
// no longer the bulletin, and it stops instead of writing a file that no
// name leads to.
TEST_F(SharedOutput, QuelloxStopsWhenACompanionReplacedTheFileItWasAboutToLock) {
  const Writer& quellox = kWriters[0];
  const Writer& top = kWriters[1];
  RunOptions options;
  testing_support::inject({"fstat", quellox.stopAt, 1, "signal=" + std::to_string(SIGSTOP)}, options);
  RunResult companion;
  std::string list;
  options.whenStopped = [&] {
    companion = run(top);
    list = readFile(output());
  };
  const RunResult result = run(quellox, options);
  EXPECT_EQ(companion.exitCode, 0) << companion.standardOutput;
  expectRefusedWith5(quellox, result, output());
  EXPECT_EQ(readFile(output()), list);
  EXPECT_NE(list, "yesterday's bulletin");
  EXPECT_TRUE(conference_.inputsUnchanged());
}

}  // namespace
