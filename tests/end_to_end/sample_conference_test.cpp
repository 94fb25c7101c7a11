#include <gtest/gtest.h>

#include <string>

#include "fixtures/user_records.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;

const std::string kSourceDir = QUELLOX_SOURCE_DIR;

std::vector<fixtures::UserEntry> sampleUsers() {
  return fixtures::parseUserSource(readFile(kSourceDir + "/examples/users.txt"));
}

TEST(SampleConference, CommittedFilesAreBuiltFromTheReadableSource) {
  const auto entries = sampleUsers();
  EXPECT_EQ(entries.size(), 12U);
  EXPECT_EQ(readFile(kSourceDir + "/examples/conf1/users.cnf"), fixtures::encodeConference(entries));
  EXPECT_EQ(readFile(kSourceDir + "/examples/data/users.dat"),
            std::string(entries.size() * fixtures::kMainUserRecordSize, '\0'));
}

bool isPlainText(const std::string& text) {
  for (const char character : text) {
    if (character < ' ' || character > '~' || character == '@') {
      return false;
    }
  }
  return true;
}

// What a newcomer sees first is a board whose table looks right: no colour
// code or control byte in a text, no number too wide for its column or
// below zero. Hostile records belong to the tests' own fixtures.
TEST(SampleConference, IsAPlausibleBoard) {
  for (const fixtures::UserEntry& user : sampleUsers()) {
    SCOPED_TRACE(user.name);
    EXPECT_TRUE(isPlainText(user.name) && isPlainText(user.location));
    EXPECT_LE(user.location.size(), 25U) << "the location column";
    EXPECT_TRUE(user.monthFiles >= 0 && user.monthFiles < 100000000);
    EXPECT_TRUE(user.monthUploadK >= 0 && user.monthUploadK < 1000000000);
    EXPECT_TRUE(user.posted >= 0 && user.posted < 100000);
  }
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
