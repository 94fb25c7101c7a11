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

}  // namespace
