// Runs whose standard output or error is one of the inputs, as a slip in a
// crontab line makes it (2>>conf/users.cnf): whatever the process is
// handed, nothing is written into users.cnf or users.dat. The run stops
// with 5 before its banner, and the report goes only to a stream that is
// no input.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/user_file_streams.h"

namespace {

using testing_support::Conference;
using testing_support::filesBelow;
using testing_support::readFile;
using testing_support::ReportOn;
using testing_support::TempDir;

const std::string kReport = "Runtime error 005 at 0002:0009.\r\n";

struct Case {
  std::string name;
  std::string redirections;  // for the shell, in the conference's directory
  ReportOn reportOn;
  bool withPcbFile = true;
  std::string usersCnfName = "conf/users.cnf";  // as it is spelt on disk
  std::string arguments = "c conf data";        // before the bulletin's
};

void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.name; }

class StandardStreamOnAnInput : public testing::TestWithParam<Case> {};

TEST_P(StandardStreamOnAnInput, IsNeverWrittenAndTheRunEndsWith5) {
  const Case& testCase = GetParam();
  const Conference conference;
  const std::string directory = conference.directory().path();
  std::filesystem::rename(conference.conferenceUserFile(), directory + "/" + testCase.usersCnfName);
  std::filesystem::create_hard_link(conference.mainUserFile(), directory + "/link.dat");
  const auto before = filesBelow(directory);

  std::string command = testing_support::shellCommandFor(testing_support::kQuellox) + " " + testCase.arguments;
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
                    Case{"ErrorOnUsersCnfWithoutAPcbFile", "2>>conf/users.cnf", ReportOn::output, false},
                    // With an argument missing any of them may be either path.
                    Case{"ErrorOnUsersCnfWithTheConferenceNameLeftOut", "2>>conf/users.cnf", ReportOn::output, true,
                         "conf/users.cnf", "conf data"},
                    Case{"OutputOnUsersDatGivenAlone", "1<>data/users.dat", ReportOn::error, false, "conf/users.cnf",
                         "data"}),
    [](const auto& info) { return info.param.name; });

// Runs a companion program through the shell in the conference's directory.
testing_support::RunResult runInConference(const std::string& program, const std::string& words,
                                           const std::string& directory) {
  auto options = testing_support::runOptionsWith({"-c", testing_support::shellCommandFor(program) + " " + words});
  options.workingDirectory = directory;
  options.onBuildMachine = true;
  return testing_support::runProgram("/bin/sh", options);
}

// quellox-top's options come first, and its inputs are found all the same.
// Past --help or a mistake, whose usage text would go to the console, the
// words may be meant otherwise than they read: each may be either path.
TEST(StandardStreamOnAnInput, IsNeverWrittenByQuelloxTop) {
  struct TopCase {
    std::string words;
    ReportOn reportOn;
  };
  for (const TopCase& testCase : std::vector<TopCase>{
           {"--count 3 c conf data top.pcb 2>>conf/users.cnf", ReportOn::output},
           {"--count 3 c conf data top.pcb 1<>conf/users.cnf", ReportOn::error},
           {"--count 3 c conf data top.pcb 2>>link.dat", ReportOn::output},
           {"--no-such-option c conf data top.pcb 2>>conf/users.cnf", ReportOn::output},
           {"c conf data 2>>conf/users.cnf", ReportOn::output},
           {"--help o/t_utils conf data top10.pcb 2>>conf/users.cnf", ReportOn::output},
           {"-h 1<>data/users.dat", ReportOn::error},  // no word names a path: users.dat all the same
           {"--help c conf data top.pcb >>link.dat", ReportOn::error},
           {"--version c conf data top.pcb 2>>conf/users.cnf", ReportOn::output},
           {"--help=x c conf data top.pcb 2>>conf/users.cnf", ReportOn::output},
           {"--count=3 c conf data top.pcb 2>>link.dat", ReportOn::output},
           {"-- c conf data top.pcb 1<>conf/users.cnf", ReportOn::error},
           {"o/t_utils conf 2>>conf/users.cnf", ReportOn::output},
           {"--count x c conf 2>>conf/users.cnf", ReportOn::output},
           {"--count c conf data top.pcb 2>>conf/users.cnf", ReportOn::output},  // the count took "c"
           {"c conf data top.pcb more 2>>link.dat", ReportOn::output},
           {"--by files conf data 2>>data/users.dat 1<>conf/users.cnf", ReportOn::nowhere},
       }) {
    SCOPED_TRACE(testCase.words);
    const Conference conference;
    const std::string directory = conference.directory().path();
    std::filesystem::create_hard_link(conference.mainUserFile(), directory + "/link.dat");
    const auto before = filesBelow(directory);
    const auto run = runInConference(testing_support::kQuelloxTop, testCase.words, directory);

    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(filesBelow(directory), before);  // the inputs' bytes, and no list
    EXPECT_EQ(run.standardOutput, testCase.reportOn == ReportOn::output ? kReport : "");
    EXPECT_EQ(run.standardError, testCase.reportOn == ReportOn::error ? kReport : "");
  }
}

// The viewer's input is the bulletin it reads, by name, link or standard
// input. A stream that is one stops the run before anything is read or
// written, its report on the other stream.
TEST(StandardStreamOnAnInput, IsNeverWrittenByTheViewer) {
  struct ViewCase {
    std::string words;
    ReportOn reportOn;
    std::string named = "b4.pcb";  // the input that the report names
  };
  for (const ViewCase& testCase : std::vector<ViewCase>{
           {"--format text -o /nonexist/x b4.pcb 2>>b4.pcb", ReportOn::output},
           {"--format html -o page.html b4.pcb 2>>link.pcb", ReportOn::output},
           {"b4.pcb 2>>b4.pcb", ReportOn::output},
           {"- <b4.pcb 2>>b4.pcb", ReportOn::output, "standard input"},
           {"/dev/stdin <b4.pcb 2>>link.pcb", ReportOn::output, "/dev/stdin"},
           {"other.pcb b4.pcb >>b4.pcb", ReportOn::error},  // other.pcb would come first
           {"--format text -o - b4.pcb 1<>b4.pcb", ReportOn::error},
           {"--bogus b4.pcb 2>>b4.pcb", ReportOn::output},
           {"--format nothing b4.pcb 2>>b4.pcb", ReportOn::output},
           {"--help b4.pcb >>b4.pcb", ReportOn::error},
           {"--version b4.pcb >>b4.pcb", ReportOn::error},
           {"--help=x b4.pcb 2>>b4.pcb", ReportOn::output},
           {"--format=text --output=x.txt b4.pcb 2>>b4.pcb", ReportOn::output},
           {"--title x 2>>b4.pcb -- b4.pcb", ReportOn::output},  // -o and --title go with --format
           {"--format text -o x.txt other.pcb link.pcb 2>>b4.pcb", ReportOn::output, "link.pcb"},
           {"b4.pcb >>b4.pcb 2>>link.pcb", ReportOn::nowhere},
       }) {
    SCOPED_TRACE(testCase.words);
    const TempDir directory;
    testing_support::writeFile(directory.path() + "/b4.pcb", "@X1FBulletin four\r\n");
    testing_support::writeFile(directory.path() + "/other.pcb", "@X0EOther\r\n");
    std::filesystem::create_hard_link(directory.path() + "/b4.pcb", directory.path() + "/link.pcb");
    const auto before = filesBelow(directory.path());
    const auto run = runInConference(testing_support::kViewer, testCase.words, directory.path());

    const std::string refusal = "quellox-view: " + testCase.named + ": input file is output file\n";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(filesBelow(directory.path()), before);  // the bulletin's bytes, and no export
    EXPECT_EQ(run.standardOutput, testCase.reportOn == ReportOn::output ? refusal : "");
    EXPECT_EQ(run.standardError, testCase.reportOn == ReportOn::error ? refusal : "");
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
