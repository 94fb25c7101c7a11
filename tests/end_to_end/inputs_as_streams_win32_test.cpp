// Standard output or error handed over as one of the inputs by cmd.exe's
// redirections: nothing is written into users.cnf or users.dat, and the
// run ends with 5, the report only on a stream that is no input. Nor does
// quellox-top write its usage text there, nor the viewer anything into the
// bulletin it reads, whatever their command lines.
#include <gtest/gtest.h>

#include <string>

#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::replaced;

const std::string kReport = "Runtime error 005 at 0002:0009.\r\n";

struct Case {
  std::string redirections;  // "CONF" and "DATA" are the conference's directories
  bool reportOnOutput;
};

TEST(StandardStreamOnAnInput, IsNeverWrittenAndTheRunEndsWith5) {
  for (const Case& testCase : {Case{"2>>CONF\\users.cnf", true}, Case{"1>>DATA\\USERS.DAT", false}}) {
    SCOPED_TRACE(testCase.redirections);
    const Conference conference;
    const std::string conferenceUsers = readFile(conference.conferenceUserFile());
    const std::string mainUsers = readFile(conference.mainUserFile());
    const std::string redirections =
        replaced(replaced(testCase.redirections, "CONF", conference.confPath()), "DATA", conference.dataPath());
    testing_support::RunOptions options;
    options.arguments = {"/c", "\"" + testing_support::kQuellox + "\" c " + conference.confPath() + " " +
                                   conference.dataPath() + " " + conference.bulletin() + " " + redirections};
    const auto run = testing_support::runProgram("C:\\windows\\system32\\cmd.exe", options);

    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(readFile(conference.conferenceUserFile()), conferenceUsers);
    EXPECT_EQ(readFile(conference.mainUserFile()), mainUsers);
    EXPECT_FALSE(testing_support::fileExists(conference.bulletin()));
    EXPECT_EQ(run.standardOutput, testCase.reportOnOutput ? kReport : "");
    EXPECT_EQ(run.standardError, testCase.reportOnOutput ? "" : kReport);
  }
}

// The command line as cmd.exe runs it; "CONF" and "DATA" are the
// conference's directories, "BULL" its bulletin's path.
testing_support::RunResult runThroughCmd(const std::string& program, const std::string& words,
                                         const Conference& conference) {
  testing_support::RunOptions options;
  options.arguments = {"/c", "\"" + program + "\" " +
                                 replaced(replaced(replaced(words, "CONF", conference.confPath()), "DATA",
                                                   conference.dataPath()),
                                          "BULL", conference.bulletin())};
  return testing_support::runProgram("C:\\windows\\system32\\cmd.exe", options);
}

TEST(StandardStreamOnAnInput, IsNeverWrittenByTheCompanions) {
  struct CompanionCase {
    const std::string& program;
    std::string words;
    int exitCode;
  };
  for (const CompanionCase& testCase : {
           CompanionCase{testing_support::kQuelloxTop, "--help o/t_utils CONF DATA top10.pcb 2>>CONF\\users.cnf", 5},
           CompanionCase{testing_support::kQuelloxTop, "o/t_utils CONF 2>>CONF\\USERS.CNF", 5},
           CompanionCase{testing_support::kQuelloxTop, "--count x c CONF 1>>CONF\\users.cnf", 5},
           CompanionCase{testing_support::kViewer, "--format text -o C:\\nonexist\\x BULL 2>>BULL", 1},
           CompanionCase{testing_support::kViewer, "--bogus BULL 2>>BULL", 1},
       }) {
    SCOPED_TRACE(testCase.words);
    const Conference conference;
    testing_support::writeFile(conference.bulletin(), "@X1FBulletin\r\n");
    const std::string conferenceUsers = readFile(conference.conferenceUserFile());
    const std::string bulletin = readFile(conference.bulletin());
    const auto run = runThroughCmd(testCase.program, testCase.words, conference);

    EXPECT_EQ(run.exitCode, testCase.exitCode);
    EXPECT_EQ(readFile(conference.conferenceUserFile()), conferenceUsers);
    EXPECT_EQ(readFile(conference.bulletin()), bulletin);
  }
}

}  // namespace
