// The benchmark's baseline writes the same user lines as quellox, from the
// little-endian numbers of users.cnf whatever the host's byte order: here
// the lines of the sample conference's bulletin written on x86-64.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;

using testing_support::kSourceDir;
constexpr std::size_t kHeaderSize = 460;
constexpr std::size_t kFooterSize = 502;  // for a count of two digits

TEST(Baseline, WritesTheUserLinesOfTheBulletinWrittenOnX86_64) {
  const testing_support::TempDir directory;
  testing_support::RunOptions options;
  options.arguments = {kSourceDir + "/examples/conf1", directory / "lines.pcb"};
  const auto run = testing_support::runProgram(QUELLOX_BASELINE_BINARY, options);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const std::string bulletin = readFile(kSourceDir + "/examples/bull1.pcb");
  EXPECT_EQ(readFile(directory / "lines.pcb"), bulletin.substr(kHeaderSize, bulletin.size() - kHeaderSize - kFooterSize));
}

}  // namespace
