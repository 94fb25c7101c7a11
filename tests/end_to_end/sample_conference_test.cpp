#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;

using testing_support::kSourceDir;

std::vector<fixtures::UserEntry> sampleUsers() {
  return fixtures::parseUserSource(readFile(kSourceDir + "/examples/users.txt"), fixtures::SourceText::utf8);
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

// The committed bulletin is what the program writes for the sample, on
// every system it is built for: the Windows build's must be the same bytes.
// It was written on x86-64 from the committed users.cnf, whose numbers are
// little-endian; most of them read as other numbers in the other byte order
// (12 as 201326592), so a build that read them in its host's order would
// differ on a big-endian machine (s390x).
TEST(SampleConference, TheProgramWritesTheCommittedBulletin) {
  const testing_support::Conference conference(readFile(kSourceDir + "/examples/conf1/users.cnf"));
  testing_support::RunOptions options;
  options.arguments = {"o/t_utils", conference.confPath(), conference.dataPath(), conference.bulletin()};
  ASSERT_EQ(conference.run(options).exitCode, 0);
  EXPECT_EQ(readFile(conference.bulletin()), readFile(kSourceDir + "/examples/bull1.pcb"));
}

}  // namespace
