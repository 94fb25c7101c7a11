// Runs whose standard output or error is one of the inputs, as a slip in a
// crontab line makes it (2>>conf/users.cnf): whatever the process is
// handed, nothing is written into users.cnf or users.dat. The run stops
// with 5 before its banner, and the report goes only to a stream that is
// no input.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;

const std::string kReport = "Runtime error 005 at 0002:0009.\r\n";

enum class ReportOn { output, error, nowhere };

struct Case {
  std::string name;
  std::string redirections;  // for the shell, in the conference's directory
  ReportOn reportOn;
  bool withPcbFile = true;
  std::string usersCnfName = "conf/users.cnf";  // as it is spelt on disk
};

void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.name; }

// Every file below the directory, with its bytes.
std::map<std::string, std::string> filesBelow(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), directory).string()] = readFile(entry.path().string());
    }
  }
  return files;
}

class StandardStreamOnAnInput : public testing::TestWithParam<Case> {};

TEST_P(StandardStreamOnAnInput, IsNeverWrittenAndTheRunEndsWith5) {
  const Case& testCase = GetParam();
  const Conference conference;
  const std::string directory = conference.directory().path();
  std::filesystem::rename(conference.conferenceUserFile(), directory + "/" + testCase.usersCnfName);
  std::filesystem::create_hard_link(conference.mainUserFile(), directory + "/link.dat");
  const auto before = filesBelow(directory);

  std::string command = testing_support::shellCommandFor(testing_support::kQuellox) + " c conf data";
  if (testCase.withPcbFile) {
    command += " bull.pcb";
  }
  auto options = testing_support::runOptionsWith({"-c", command + " " + testCase.redirections});
  options.workingDirectory = directory;
  options.onBuildMachine = true;
  const auto run = testing_support::runProgram("/bin/sh", options);

  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(filesBelow(directory), before);  // the inputs' bytes, and no bulletin
  EXPECT_EQ(run.standardOutput, testCase.reportOn == ReportOn::output ? kReport : "");
  EXPECT_EQ(run.standardError, testCase.reportOn == ReportOn::error ? kReport : "");
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, StandardStreamOnAnInput,
    testing::Values(Case{"ErrorAppendedToUsersCnf", "2>>conf/users.cnf", ReportOn::output},
                    Case{"OutputOverUsersCnf", "1<>conf/users.cnf", ReportOn::error},
                    Case{"OutputAppendedToUsersDat", ">>data/users.dat", ReportOn::error},
                    Case{"ErrorOnAHardLinkOfUsersDat", "2>>link.dat", ReportOn::output},
                    Case{"ErrorOnUsersCnfSpeltInCapitals", "2>>conf/USERS.CNF", ReportOn::output, true,
                         "conf/USERS.CNF"},
                    Case{"BothOnInputs", ">>data/users.dat 2>>conf/users.cnf", ReportOn::nowhere},
                    Case{"ErrorOnUsersCnfWithoutAPcbFile", "2>>conf/users.cnf", ReportOn::output, false}),
    [](const auto& info) { return info.param.name; });

// quellox-top's options come first, and its inputs are found all the same,
// also past a mistake in them, whose usage text would go to the console.
TEST(StandardStreamOnAnInput, IsNeverWrittenByQuelloxTop) {
  for (const std::string words : {"--count 3 c conf data top.pcb 2>>conf/users.cnf",
                                  "--count 3 c conf data top.pcb 1<>conf/users.cnf",
                                  "--count 3 c conf data top.pcb 2>>link.dat",
                                  "--no-such-option c conf data top.pcb 2>>conf/users.cnf",
                                  "c conf data 2>>conf/users.cnf"}) {
    SCOPED_TRACE(words);
    const Conference conference;
    const std::string directory = conference.directory().path();
    std::filesystem::create_hard_link(conference.mainUserFile(), directory + "/link.dat");
    const auto before = filesBelow(directory);
    auto options = testing_support::runOptionsWith(
        {"-c", testing_support::shellCommandFor(testing_support::kQuelloxTop) + " " + words});
    options.workingDirectory = directory;
    options.onBuildMachine = true;
    const auto run = testing_support::runProgram("/bin/sh", options);

    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(filesBelow(directory), before);
  }
}

// A copy of users.cnf is another file: it takes the console text as ever.
TEST(StandardStreamOnAnInput, ACopyOfAnInputTakesTheConsoleText) {
  const Conference conference;
  const std::string directory = conference.directory().path();
  std::filesystem::copy_file(conference.conferenceUserFile(), directory + "/copy.cnf");
  auto options = testing_support::runOptionsWith(
      {"-c", testing_support::shellCommandFor(testing_support::kQuellox) + " c conf data bull.pcb 2>>copy.cnf"});
  options.workingDirectory = directory;
  options.onBuildMachine = true;
  const auto run = testing_support::runProgram("/bin/sh", options);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(readFile(directory + "/copy.cnf").ends_with("Processing Bottom...Done\n"));
}

}  // namespace
