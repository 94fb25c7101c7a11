// quellox-view's own standard output: a write that fails is reported and
// gives exit code 1, a reader that goes away ends it quietly with 1, and an
// output that is full for a moment is waited out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunOptions;
using testing_support::runOptionsWith;
using testing_support::runProgram;
using testing_support::TempDir;

using testing_support::kViewer;

// Many times what a pipe holds, so that its writes cannot all be taken
// before the reader acts.
std::string longDisplayFile(const TempDir& dir) {
  std::string lines;
  for (int i = 0; i < 20000; ++i) {
    lines += "@X0Aline " + std::to_string(i) + " of a long display file\r\n";
  }
  const std::string path = dir / "long.pcb";
  testing_support::writeFile(path, lines);
  return path;
}

// The viewer run by the shell with its standard output redirected or piped
// as `plumbing` says: "$0" is the viewer, "$@" after it its arguments.
testing_support::RunResult viewerThroughShell(const std::string& plumbing, std::vector<std::string> arguments) {
  std::vector<std::string> words{"-c", plumbing, kViewer};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return runProgram("/bin/sh", runOptionsWith(words));
}

TEST(ViewerOutput, AFailedWriteIsReportedAndGivesExitCode1) {
  const TempDir dir;
  const std::string file = longDisplayFile(dir);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{file}, {"--help"}, {"--format", "ansi", file}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const auto run = viewerThroughShell("exec \"$0\" \"$@\" >/dev/full", arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "quellox-view: standard output: No space left on device\n");
  }
}

TEST(ViewerOutput, AReaderThatGoesAwayEndsItQuietlyWithExitCode1) {
  const TempDir dir;
  const std::string file = longDisplayFile(dir);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{file}, {"--format", "html", file}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    // The viewer's exit code goes out on descriptor 3, past the pipe to the
    // reader, which leaves without reading.
    const auto run = viewerThroughShell("exec 3>&1; { \"$0\" \"$@\"; echo \"viewer $?\" >&3; } | true", arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, "viewer 1\n");
    EXPECT_EQ(run.standardError, "");
  }
}

TEST(ViewerOutput, AFullOutputThatDoesNotBlockIsWaitedOut) {
  const TempDir dir;
  const std::string file = longDisplayFile(dir);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{file}, {"--format", "html", file}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const auto whole = runProgram(kViewer, runOptionsWith(arguments));
    ASSERT_EQ(whole.exitCode, 0);
    RunOptions options = runOptionsWith(arguments);
    options.standardOutputNonBlocking = true;
    const auto run = runProgram(kViewer, options);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "");
    // Compared whole, reported by size: the output is long.
    EXPECT_TRUE(run.standardOutput == whole.standardOutput)
        << run.standardOutput.size() << " of " << whole.standardOutput.size() << " bytes";
  }
}

}  // namespace
