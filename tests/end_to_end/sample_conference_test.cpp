#include <gtest/gtest.h>

#include "fixtures/user_records.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;

const std::string kSourceDir = QUELLOX_SOURCE_DIR;

TEST(SampleConference, CommittedFilesAreBuiltFromTheReadableSource) {
  const auto entries = fixtures::parseUserSource(readFile(kSourceDir + "/examples/users.txt"));
  EXPECT_EQ(entries.size(), 12U);
  EXPECT_EQ(readFile(kSourceDir + "/examples/conf1/users.cnf"), fixtures::encodeConference(entries));
  EXPECT_EQ(readFile(kSourceDir + "/examples/data/users.dat").size(), entries.size() * fixtures::kMainUserRecordSize);
}

// The committed bulletin was written on x86-64 from the committed users.cnf,
// whose numbers are little-endian. Most of them read as other numbers in the
// other byte order (12 as 201326592), so a build that read them in its
// host's order would differ on a big-endian machine.
TEST(SampleConference, BulletinIsByteForByteTheOneWrittenOnX86_64) {
  const testing_support::TempDir directory;
  testing_support::RunOptions options;
  options.arguments = {"o/t_utils", kSourceDir + "/examples/conf1", kSourceDir + "/examples/data", directory / "bull1.pcb"};
  const auto run = testing_support::runProgram(QUELLOX_BINARY, options);
  ASSERT_EQ(run.exitCode, 0) << run.standardOutput;
  EXPECT_EQ(readFile(directory / "bull1.pcb"), readFile(kSourceDir + "/tests/end_to_end/sample_bulletin.pcb"));
}

}  // namespace
