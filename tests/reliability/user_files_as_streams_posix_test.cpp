// A standard stream that is any users.cnf or users.dat is never written, by
// any of the four programs, whatever the command line: paths swapped, the
// wrong directory given twice, --help, a mistake, or no path at all. The
// file is found by its name in any case, or by identity (a hard or symbolic
// link) in any directory that a word names. The run stops before anything
// is written, its report on the other stream, or nowhere.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/user_file_streams.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReportOn;
using testing_support::writeFile;

struct Case {
  std::string name;
  const std::string& program;
  std::string words;  // for the shell, redirections too
  ReportOn reportOn;
  std::string where = ".";  // the directory it runs in, in the board's
};

void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.name; }

// A board as a sysop lays it out: conf1/users.cnf, data/users.dat, a
// bulletin and a source for mkusers. Beside them, other names of the user
// files: link.cnf and link.dat (hard links), sym.cnf (a symbolic link),
// upper/USERS.CNF, and here/users.dat, a directory to run in.
class Board {
 public:
  Board() {
    const std::string board = conference_.directory().path();
    fs::rename(conference_.confPath(), board + "/conf1");
    fs::create_hard_link(board + "/conf1/users.cnf", board + "/link.cnf");
    fs::create_hard_link(conference_.mainUserFile(), board + "/link.dat");
    fs::create_symlink("conf1/users.cnf", board + "/sym.cnf");
    fs::create_directory(board + "/upper");
    fs::create_hard_link(board + "/conf1/users.cnf", board + "/upper/USERS.CNF");
    fs::create_directory(board + "/here");
    fs::create_hard_link(conference_.mainUserFile(), board + "/here/users.dat");
    writeFile(board + "/bull1.pcb", "@X1FBulletin\r\n");
    writeFile(board + "/users.txt", "Caller | Somewhere | 1 | 2 | 3\n");
  }

  std::string directory() const { return conference_.directory().path(); }

  testing_support::RunResult run(const Case& testCase) const {
    auto options = testing_support::runOptionsWith(
        {"-c", testing_support::shellCommandFor(testCase.program) + " " + testCase.words});
    options.workingDirectory = directory() + "/" + testCase.where;
    options.onBuildMachine = true;
    return testing_support::runProgram("/bin/sh", options);
  }

 private:
  const testing_support::Conference conference_;
};

class StandardStreamOnAUserFile : public testing::TestWithParam<Case> {};

TEST_P(StandardStreamOnAUserFile, IsNeverWritten) {
  const Case& testCase = GetParam();
  const Board board;
  const auto before = testing_support::filesBelow(board.directory());
  const auto run = board.run(testCase);

  EXPECT_EQ(run.exitCode, testing_support::kExitCodeForAUserFileStream)
      << run.standardOutput << run.standardError;
  EXPECT_EQ(testing_support::filesBelow(board.directory()), before);
  const std::string report = testing_support::reportOfAUserFileStream(testCase.program, testCase.reportOn);
  EXPECT_EQ(run.standardOutput, testCase.reportOn == ReportOn::output ? report : "");
  EXPECT_EQ(run.standardError, testCase.reportOn == ReportOn::error ? report : "");
}

using testing_support::kMkusers;
using testing_support::kQuellox;
using testing_support::kQuelloxTop;
using testing_support::kViewer;

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StandardStreamOnAUserFile,
    testing::Values(
        // The paths swapped: neither names users.cnf where it is.
        Case{"SwappedPaths", kQuellox, "o/t_utils data conf1 bull1.pcb 2>>conf1/users.cnf", ReportOn::output},
        Case{"SwappedPathsOfQuelloxTop", kQuelloxTop, "o/t_utils data conf1 top.pcb 2>>conf1/users.cnf",
             ReportOn::output},
        Case{"SwappedPathsOutput", kQuellox, "o/t_utils data conf1 bull1.pcb >>conf1/users.cnf", ReportOn::error},
        Case{"SwappedPathsOutputOfQuelloxTop", kQuelloxTop, "o/t_utils data conf1 top.pcb >>conf1/users.cnf",
             ReportOn::error},
        // No word names the data directory at all.
        Case{"ConferenceTwice", kQuellox, "o/t_utils conf1 conf1 bull1.pcb 2>>data/users.dat", ReportOn::output},
        Case{"ConferenceTwiceOfQuelloxTop", kQuelloxTop, "o/t_utils conf1 conf1 top.pcb 2>>data/users.dat",
             ReportOn::output},
        Case{"HelpFirst", kQuellox, "--help o/t_utils conf1 data x 2>>conf1/users.cnf", ReportOn::output},
        Case{"HelpFirstOfQuelloxTop", kQuelloxTop, "--help o/t_utils conf1 data x 2>>conf1/users.cnf",
             ReportOn::output},
        Case{"NoArguments", kQuellox, "2>>data/users.dat", ReportOn::output},
        Case{"ViewerMistake", kViewer, "--bogus bull1.pcb 2>>conf1/users.cnf", ReportOn::output},
        Case{"ViewerExport", kViewer, "--format text bull1.pcb >>data/users.dat", ReportOn::error},
        Case{"MkusersIntoItsOwnFile", kMkusers, "users.txt conf1 data 2>>conf1/users.cnf", ReportOn::output},
        Case{"MkusersUsage", kMkusers, "--bogus >>data/users.dat", ReportOn::error},
        // By identity: the stream by another name, the directory named by a word.
        Case{"HardLinkInADirectoryGiven", kQuellox, "o/t_utils data conf1 bull1.pcb 2>>link.cnf", ReportOn::output},
        Case{"HardLinkInTheParentOfAFile", kViewer, "--bogus conf1/b.pcb 2>>link.cnf", ReportOn::output},
        Case{"HardLinkBesideABareName", kViewer, "--bogus b.pcb 2>>../link.dat", ReportOn::output, "here"},
        Case{"HardLinkInTheCurrentDirectory", kQuelloxTop, "--version 2>>../link.dat", ReportOn::output, "here"},
        Case{"HardLinkInAnOptionsDirectory", kViewer, "--format text -o conf1/x.txt bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"HardLinkInALongOptionsValue", kViewer, "--format text --output=conf1/x.txt bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"HardLinkInAShortOptionsValue", kViewer, "--format text -oconf1/x.txt bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"HardLinkInADirectoryOfAnotherCase", kQuellox, "o/t_utils data CONF1 bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"HardLinkOnTheWayInBackslashes", kViewer, "--bogus 'CONF1\\sub\\x.pcb' 2>>link.cnf", ReportOn::output},
        Case{"HardLinkSpeltInCapitals", kQuellox, "o/t_utils data upper bull1.pcb 2>>link.cnf", ReportOn::output},
        Case{"HardLinkInAPieceThatBlanksCut", kQuellox, "'o/t_utils data conf1' bull1.pcb 2>>link.cnf",
             ReportOn::output},
        Case{"HardLinkOfUsersDat", kMkusers, "users.txt new data >>link.dat", ReportOn::error},
        Case{"SymbolicLink", kViewer, "--version 2>>sym.cnf", ReportOn::output},
        Case{"BothStreams", kQuellox, "o/t_utils data conf1 bull1.pcb >>data/users.dat 2>>conf1/users.cnf",
             ReportOn::nowhere},
        Case{"BothStreamsOnOneFile", kViewer, "--bogus >>conf1/users.cnf 2>&1", ReportOn::nowhere}),
    [](const auto& info) { return info.param.name; });

}  // namespace
