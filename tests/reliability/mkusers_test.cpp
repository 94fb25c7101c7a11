// mkusers builds the fixtures that every other test trusts: a field that
// does not fit its room in the record must stop it, not spill into the next.
#include <string>

#include <gtest/gtest.h>

#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::fileExists;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

struct SourceCase {
  std::string name;
  std::string secondLine;  // after a good first line
  std::string complaint;   // empty: accepted
};

void PrintTo(const SourceCase& source, std::ostream* out) { *out << source.name; }

class MkusersSource : public testing::TestWithParam<SourceCase> {};

TEST_P(MkusersSource, IsRefusedWhenAFieldDoesNotFitItsRoom) {
  const SourceCase& source = GetParam();
  const TempDir directory;
  const std::string sourceFile = directory / "users.txt";
  testing_support::writeFile(sourceFile, "# users\nSysop | Anytown | 1 | 2 | 3\n" + source.secondLine + "\n");
  RunOptions options;
  options.arguments = {sourceFile, directory.path(), directory.path()};
  const RunResult result = testing_support::runProgram(testing_support::kMkusers, options);
  if (source.complaint.empty()) {
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(fileExists(directory / "users.cnf"));
    return;
  }
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("line 3: " + source.complaint), std::string::npos) << result.standardError;
  EXPECT_FALSE(fileExists(directory / "users.cnf"));
  EXPECT_FALSE(fileExists(directory / "users.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MkusersSource,
    testing::Values(SourceCase{"NameOf30", std::string(30, 'n') + " | x | 1 | 2 | 3", ""},
                    SourceCase{"NameOf31", std::string(31, 'n') + " | x | 1 | 2 | 3", "name longer than its 30"},
                    SourceCase{"LocationOf67", "x | " + std::string(67, 'l') + " | 1 | 2 | 3", ""},
                    SourceCase{"LocationOf68", "x | " + std::string(68, 'l') + " | 1 | 2 | 3",
                               "location longer than its 67"},
                    SourceCase{"EscapedBytesCountOnce", "x | " + std::string(66, 'l') + "\\x41 | 1 | 2 | 3", ""},
                    SourceCase{"NumberTooBig", "x | y | 2147483648 | 2 | 3", "not a 32-bit number"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
