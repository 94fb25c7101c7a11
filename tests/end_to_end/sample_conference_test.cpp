#include <gtest/gtest.h>

#include "fixtures/user_records.h"
#include "support/conference.h"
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

// The committed bulletin is what the program writes for the sample, on
// every system it is built for: the Windows build's must be the same bytes.
TEST(SampleConference, TheProgramWritesTheCommittedBulletin) {
  const testing_support::Conference conference(readFile(kSourceDir + "/examples/conf1/users.cnf"));
  testing_support::RunOptions options;
  options.arguments = {"o/t_utils", conference.confPath(), conference.dataPath(), conference.bulletin()};
  ASSERT_EQ(conference.run(options).exitCode, 0);
  EXPECT_EQ(readFile(conference.bulletin()), readFile(kSourceDir + "/examples/bull1.pcb"));
}

}  // namespace
