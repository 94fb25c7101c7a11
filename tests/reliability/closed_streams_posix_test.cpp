// Runs started with standard input, output or error closed, as some daemons
// and cron wrappers start jobs: no file of the run may take a standard
// stream's descriptor, or the console text and the report would be written
// into it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/checked_calls.h"
#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::isRuntimeErrorReport;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

constexpr int kUsers = 9;
const std::string kOldBulletin(3000, 'o');

struct ClosedStreams {
  bool input;
  bool output;
  bool error;
};

/// How the run ends.
enum class Ending { succeeds, stopsBeforeTheBulletin, stopsInTheListing };

struct Case {
  ClosedStreams closed;
  Ending ending;
};

std::string nameOf(const Case& testCase) {
  std::string name;
  name += testCase.closed.input ? "Input" : "";
  name += testCase.closed.output ? "Output" : "";
  name += testCase.closed.error ? "Error" : "";
  name = (name.empty() ? "NoneClosed" : name + "Closed");
  switch (testCase.ending) {
    case Ending::succeeds:
      return name + "_Succeeds";
    case Ending::stopsBeforeTheBulletin:
      return name + "_StopsBeforeTheBulletin";
    case Ending::stopsInTheListing:
      return name + "_StopsInTheListing";
  }
  return name;
}

void PrintTo(const Case& testCase, std::ostream* out) { *out << nameOf(testCase); }

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Ending ending : {Ending::succeeds, Ending::stopsBeforeTheBulletin, Ending::stopsInTheListing}) {
    for (int closed = 0; closed < 8; ++closed) {
      cases.push_back({{(closed & 1) != 0, (closed & 2) != 0, (closed & 4) != 0}, ending});
    }
  }
  return cases;
}

class StandardStreamsClosedAtStart : public testing::TestWithParam<Case> {};

TEST_P(StandardStreamsClosedAtStart, TakeNoTextOfTheRunIntoItsFiles) {
  const auto& [closed, ending] = GetParam();
  Conference conference(testing_support::numberedUsers(kUsers));
  writeFile(conference.bulletin(), kOldBulletin);
  const std::string wholeBulletin = testing_support::bulletinOfAFaultlessRun(kUsers);
  int exitCode = 0;
  std::string bulletin = wholeBulletin;
  std::string consoleEnd = "Processing Bottom...Done\n";
  if (ending == Ending::stopsBeforeTheBulletin) {
    testing_support::removeFile(conference.mainUserFile());
    exitCode = 2;
    bulletin = kOldBulletin;
    consoleEnd = "+\n";  // the banner's closing rule
  } else if (ending == Ending::stopsInTheListing) {
    const std::string records = readFile(conference.conferenceUserFile());
    writeFile(conference.conferenceUserFile(), records + records.substr(0, 123));
    exitCode = 100;
    bulletin = wholeBulletin.substr(0, testing_support::wholeBlocksOf(testing_support::afterUserLines(kUsers)));
    consoleEnd = "Done\nProcessing Users....";
  }
  conference.rememberInputs();
  RunOptions options;
  options.closeStandardInput = closed.input;
  options.closeStandardOutput = closed.output;
  options.closeStandardError = closed.error;

  const RunResult result = conference.run(options);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, exitCode);
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(readFile(conference.bulletin()), bulletin);
  if (!closed.output) {
    if (exitCode == 0) {
      EXPECT_EQ(result.standardOutput, "");
    } else {
      EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, exitCode)) << result.standardOutput;
    }
  }
  if (!closed.error) {
    EXPECT_TRUE(result.standardError.ends_with(consoleEnd)) << result.standardError;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCombination, StandardStreamsClosedAtStart, testing::ValuesIn(allCases()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
