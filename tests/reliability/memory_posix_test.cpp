// The run needs no heap: console text, the report and file names are built
// in fixed buffers. Each heap allocation that is still made after start
// (inside the C library) is failed in turn: none may abort the run or touch
// an input, and each ends the run cleanly, with a report if it stops it.
#include <cstddef>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/programs.h"

namespace {

using testing_support::Conference;
using testing_support::contentOf;
using testing_support::fileExists;
using testing_support::isRuntimeErrorReport;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

constexpr int kUsers = 3;
const std::string kOldBulletin = "yesterday's bulletin";

struct Scenario {
  std::string name;
  bool bulletinExists;    // else its name is looked up in its directory, and it is created
  bool usersDatMissing;   // the run stops with 2 before the bulletin
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

std::size_t allocationsAfterStart(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& log) {
  RunOptions options;
  options.arguments = arguments;
  testing_support::logAllocations(log, options);
  testing_support::runProgram(program, options);
  return testing_support::loggedLines(log);
}

// The viewer uses the heap freely: it shows that the library sees this
// build's allocations (a sanitizer's allocator would come before it).
bool allocationsAreSeen() {
  const Conference probe;
  EXPECT_EQ(probe.run().exitCode, 0);
  return allocationsAfterStart(testing_support::kViewer, {probe.bulletin()}, probe.directory() / "view.log") > 0;
}

constexpr char kUnseenAllocations[] = "the fault library does not see this build's heap allocations";

class EachAllocationFailed : public testing::TestWithParam<Scenario> {};

TEST_P(EachAllocationFailed, EndsTheRunCleanlyAndLosesNothing) {
  if (!allocationsAreSeen()) {
    GTEST_SKIP() << kUnseenAllocations;
  }

  const Scenario& scenario = GetParam();
  Conference conference(testing_support::numberedUsers(kUsers));
  if (scenario.bulletinExists) {
    writeFile(conference.bulletin(), kOldBulletin);
  }
  if (scenario.usersDatMissing) {
    testing_support::removeFile(conference.mainUserFile());
    conference.rememberInputs();
  }
  const std::optional<std::string> bulletinBefore = contentOf(conference.bulletin());
  const int normalExitCode = scenario.usersDatMissing ? 2 : 0;

  const std::string log = conference.directory() / "allocations.log";
  const std::size_t count = allocationsAfterStart(testing_support::kQuellox, conference.arguments(), log);
  RecordProperty("allocations", static_cast<int>(count));
  std::cout << "heap allocations after start: " << count << '\n';

  for (std::size_t nth = 1; nth <= count; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(count) + " failed");
    if (fileExists(conference.bulletin()) && !bulletinBefore) {
      testing_support::removeFile(conference.bulletin());
    } else if (bulletinBefore) {
      writeFile(conference.bulletin(), *bulletinBefore);
    }
    RunOptions options;
    testing_support::inject({"malloc", "", static_cast<int>(nth), "errno=12"}, options);
    const RunResult result = conference.run(options);
    EXPECT_EQ(result.signal, 0) << result.standardError;
    EXPECT_TRUE(conference.inputsUnchanged());
    if (result.exitCode == 0) {
      EXPECT_EQ(normalExitCode, 0);
      EXPECT_EQ(result.standardOutput, "");
      EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers));
    } else {
      EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, result.exitCode)) << result.standardOutput;
      EXPECT_EQ(contentOf(conference.bulletin()), bulletinBefore);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EachAllocationFailed,
                         testing::Values(Scenario{"OverAnExistingBulletin", true, false},
                                         Scenario{"ANewBulletin", false, false},
                                         Scenario{"StoppedForAMissingUsersDat", true, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// A console on a full disk fails every write; the run ignores that, and
// must not need the heap for it either.
TEST(ConsoleOnAFullDisk, NeedsNoMoreHeapThanAWorkingOne) {
  if (!allocationsAreSeen()) {
    GTEST_SKIP() << kUnseenAllocations;
  }
  Conference conference(testing_support::numberedUsers(kUsers));
  // Over an existing bulletin, so that neither run looks its name up.
  writeFile(conference.bulletin(), kOldBulletin);
  const std::string log = conference.directory() / "allocations.log";
  const std::size_t working = allocationsAfterStart(testing_support::kQuellox, conference.arguments(), log);

  const std::string fullLog = conference.directory() / "full-console.log";
  RunOptions options;
  options.standardErrorFile = "/dev/full";
  testing_support::logAllocations(fullLog, options);
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers));
  EXPECT_EQ(testing_support::loggedLines(fullLog), working);
}

}  // namespace
