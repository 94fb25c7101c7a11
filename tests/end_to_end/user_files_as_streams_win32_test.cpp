// cmd.exe's redirections onto any users.cnf or users.dat: none of the four
// programs writes into it, whatever the command line, whether the file is
// found by its name (in any case) or by identity through a hard link in a
// directory that a word names. The run stops before anything is written,
// its report on the other stream, or nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/user_file_streams.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kMkusers;
using testing_support::kQuellox;
using testing_support::kQuelloxTop;
using testing_support::kViewer;
using testing_support::ReportOn;

struct Case {
  std::string name;
  const std::string& program;
  std::string words;  // for cmd.exe in the board's directory, redirections too
  ReportOn reportOn;
};

void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.name; }

class StandardStreamOnAUserFile : public testing::TestWithParam<Case> {};

// The board: conf1\users.cnf, data\users.dat, link.cnf (a hard link of
// users.cnf), a bulletin and a source for mkusers.
TEST_P(StandardStreamOnAUserFile, IsNeverWritten) {
  const Case& testCase = GetParam();
  const testing_support::Conference conference;
  const std::string board = conference.directory().path();
  fs::rename(conference.confPath(), board + "\\conf1");
  fs::create_hard_link(board + "\\conf1\\users.cnf", board + "\\link.cnf");
  testing_support::writeFile(board + "\\bull1.pcb", "@X1FBulletin\r\n");
  testing_support::writeFile(board + "\\users.txt", "Caller | Somewhere | 1 | 2 | 3\n");
  const auto before = testing_support::filesBelow(board);

  testing_support::RunOptions options;
  options.arguments = {"/c", "\"" + testCase.program + "\" " + testCase.words};
  options.workingDirectory = board;
  const auto run = testing_support::runProgram("C:\\windows\\system32\\cmd.exe", options);

  EXPECT_EQ(run.exitCode, testing_support::kExitCodeForAUserFileStream)
      << run.standardOutput << run.standardError;
  EXPECT_EQ(testing_support::filesBelow(board), before);
  const std::string report = testing_support::reportOfAUserFileStream(testCase.program, testCase.reportOn);
  EXPECT_EQ(run.standardOutput, testCase.reportOn == ReportOn::output ? report : "");
  EXPECT_EQ(run.standardError, testCase.reportOn == ReportOn::error ? report : "");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StandardStreamOnAUserFile,
    testing::Values(
        Case{"SwappedPaths", kQuellox, "o/t_utils data conf1 bull1.pcb 2>>conf1\\users.cnf", ReportOn::output},
        Case{"SwappedPathsOfQuelloxTop", kQuelloxTop, "o/t_utils data conf1 top.pcb 2>>conf1\\users.cnf",
             ReportOn::output},
        Case{"SwappedPathsOutput", kQuellox, "o/t_utils data conf1 bull1.pcb >>conf1\\users.cnf", ReportOn::error},
        Case{"SwappedPathsOutputOfQuelloxTop", kQuelloxTop, "o/t_utils data conf1 top.pcb >>conf1\\users.cnf",
             ReportOn::error},
        Case{"ConferenceTwice", kQuellox, "o/t_utils conf1 conf1 bull1.pcb 2>>data\\users.dat", ReportOn::output},
        Case{"ConferenceTwiceOfQuelloxTop", kQuelloxTop, "o/t_utils conf1 conf1 top.pcb 2>>data\\users.dat",
             ReportOn::output},
        Case{"HelpFirst", kQuellox, "--help o/t_utils conf1 data x 2>>conf1\\users.cnf", ReportOn::output},
        Case{"ViewerMistake", kViewer, "--bogus bull1.pcb 2>>conf1\\USERS.CNF", ReportOn::output},
        Case{"MkusersIntoItsOwnFile", kMkusers, "users.txt conf1 data 2>>conf1\\users.cnf", ReportOn::output},
        Case{"HardLinkInADirectoryGiven", kQuellox, "o/t_utils data CONF1 bull1.pcb 2>>link.cnf", ReportOn::output},
        Case{"HardLinkInTheParentOfAFile", kViewer, "--bogus Conf1\\sub\\x.pcb 2>>link.cnf", ReportOn::output},
        Case{"HardLinkInAnOptionsValue", kViewer, "--format text --output=conf1\\x.txt bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"BothStreams", kQuellox, "o/t_utils data conf1 bull1.pcb >>data\\users.dat 2>>conf1\\users.cnf",
             ReportOn::nowhere}),
    [](const auto& info) { return info.param.name; });

}  // namespace
