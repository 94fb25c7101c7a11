// Standard output or error handed over as one of the inputs by cmd.exe's
// redirections: nothing is written into users.cnf or users.dat, and the
// run ends with 5, the report only on a stream that is no input.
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

}  // namespace
