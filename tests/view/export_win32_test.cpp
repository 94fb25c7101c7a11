#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/checked_calls.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::TempDir;

const std::string kSample = testing_support::kSourceDir + "/examples/bull1.pcb";

RunOptions exportOf(const std::string& format, const std::string& output) {
  RunOptions options;
  options.arguments = {"-f", format, "-o", output, kSample};
  return options;
}

// The output replaces the named file only once complete, through a
// temporary file in the same directory that does not stay behind.
TEST(WindowsExport, ReplacesTheOutputOnceCompleteAndLeavesNothingElse) {
  const TempDir directory;
  const std::string output = directory / "bull1.ans";
  testing_support::writeFile(output, "old");
  RunOptions toStandardOutput;
  toStandardOutput.arguments = {"-f", "ansi", kSample};
  const auto expected = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
  ASSERT_EQ(expected.exitCode, 0);
  ASSERT_EQ(testing_support::runProgram(testing_support::kViewer, exportOf("ansi", output)).exitCode, 0);
  EXPECT_EQ(readFile(output), expected.standardOutput);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(WindowsExport, AReadOnlyOutputIsNotReplaced) {
  const TempDir directory;
  const std::string output = directory / "bull1.txt";
  testing_support::writeFile(output, "kept");
  std::filesystem::permissions(output, std::filesystem::perms::owner_read);
  const auto result = testing_support::runProgram(testing_support::kViewer, exportOf("text", output));
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("bull1.txt"), std::string::npos) << result.standardError;
  EXPECT_EQ(readFile(output), "kept");
}

// The file being exported is not its own output, by any spelling or link:
// refused, the file and its directory as they were.
TEST(WindowsExport, TheInputAsOutputIsRefused) {
  const TempDir directory;
  const std::string input = directory / "bull1.pcb";
  testing_support::writeFile(input, readFile(kSample));
  testing_support::makeHardLink(input, directory / "link.pcb");
  for (const std::string& output : {input, directory / "BULL1.PCB", directory / "link.pcb"}) {
    SCOPED_TRACE(output);
    RunOptions options;
    options.arguments = {"-f", "text", "-o", output, input};
    const auto result = testing_support::runProgram(testing_support::kViewer, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "quellox-view: " + output + ": input file is output file\n");
    EXPECT_EQ(readFile(input), readFile(kSample));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 2);
  }
}

// The caller's name in a message shows its control characters escaped, so
// that the console is told nothing by it.
TEST(WindowsViewer, ControlCharactersInANameAreEscapedInItsErrorLine) {
  RunOptions options;
  options.arguments = {"x\x1b]0;PWNED\x07.pcb"};
  const auto result = testing_support::runProgram(testing_support::kViewer, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.standardError.starts_with("quellox-view: x\\033]0;PWNED\\007.pcb: ")) << result.standardError;
  EXPECT_EQ(result.standardError.find('\x1b'), std::string::npos);
}

}  // namespace
