// Two runs on one bulletin at once: a cron entry that overran, two sysops.
// The run that has the bulletin keeps it; the other stops before emptying it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/conference.h"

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

}  // namespace
