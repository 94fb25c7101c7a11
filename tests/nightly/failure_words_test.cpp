// What a failed step's log line says: a report read in the table of check
// places, the program's own last line otherwise.
#include "nightly/failure_words.h"

#include <gtest/gtest.h>

#include <string>

#include "nightly/night_log.h"

namespace {

using nightly::failureWords;

const nightly::RunNames kNames{"/srv/bbs/conf1", "/srv/bbs/data", "/srv/bbs/bull1.pcb"};

struct FailureCase {
  const char* output;
  int exitCode;
  const char* words;
};

class FailureWordsTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureWordsTest, SayWhatWentWrong) {
  const FailureCase& failure = GetParam();
  EXPECT_EQ(failureWords(failure.output, failure.exitCode, 0, kNames), failure.words);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, FailureWordsTest,
    testing::Values(
        // quellox's banner and progress, then its report.
        FailureCase{"  Quellox v1.0\r\nProcessing Header...Runtime error 002 at 0002:0003.\r\n", 2,
                    "opening users.dat in /srv/bbs/data for reading and writing: file not found "
                    "(Runtime error 002 at 0002:0003)"},
        FailureCase{"Runtime error 003 at 0002:0004.\r\n", 3,
                    "creating /srv/bbs/bull1.pcb, or emptying the existing file: path not found "
                    "(Runtime error 003 at 0002:0004)"},
        FailureCase{"Runtime error 101 at 0003:0201.\r\n", 101,
                    "writing the start of a user line: disk write error (disk full) (Runtime error 101 at 0003:0201)"},
        // A place that no table holds: the line as the program wrote it.
        FailureCase{"Runtime error 005 at 0009:0009.\r\n", 5, "Runtime error 005 at 0009:0009. (exit code 5)"},
        FailureCase{"quellox-view: in.pcb: No such file or directory\n", 1,
                    "quellox-view: in.pcb: No such file or directory (exit code 1)"},
        // Control characters of a name are shown, never sent to the log's reader.
        FailureCase{"quellox-view: \x1b[2Jx: No such file\n", 1, "quellox-view: \\033[2Jx: No such file (exit code 1)"},
        FailureCase{"", 7, "exit code 7"}));

TEST(FailureWords, NameTheSignalThatEndedTheProgram) {
  EXPECT_EQ(failureWords("", -1, 9, kNames), "ended by signal 9");
}

TEST(NightLogText, GroupsThousandsAndDatesInRfc3339) {
  EXPECT_EQ(nightly::withThousands(0), "0");
  EXPECT_EQ(nightly::withThousands(1234), "1,234");
  EXPECT_EQ(nightly::withThousands(1000005), "1,000,005");
  EXPECT_EQ(nightly::timestampOf({2027, 1, 4, 4, 30, 2, 120}), "2027-01-04T04:30:02+02:00");
  EXPECT_EQ(nightly::timestampOf({2027, 12, 31, 23, 5, 9, -330}), "2027-12-31T23:05:09-05:30");
}

}  // namespace
