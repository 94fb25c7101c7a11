// The listing's count of records, recordNumber, is 32-bit signed: a
// users.cnf that grows past what it can count while the listing runs stops
// the run before the count would overflow. The listing starts here near the
// end of a sparse file of records of zeros, as if it had come that far.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "state/program_state.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"
#include "users/user_files.h"

namespace {

constexpr std::int64_t kRecordSize = 500;
constexpr std::int32_t kMostCountableRecords = INT32_MAX;
constexpr int kCountOverflow = 215;

class ListingCount : public testing::Test {
 protected:
  // The listing from the last record before `records`.
  void listLastRecordOf(std::int64_t records) {
    testing_support::makeSparseFile(users_, records * kRecordSize);
    ASSERT_EQ(program.conferenceUserFile.openExisting(users_).errorNumber(), platform::kNoError);
    ASSERT_EQ(program.bulletin.create(directory_ / "bull.pcb", {}).errorNumber(), platform::kNoError);
    program.recordNumber = kMostCountableRecords - 1;
    writeUserLines();
  }

  void TearDown() override {
    program.conferenceUserFile = platform::File();
    program.bulletin = Bulletin();
    program.recordNumber = 0;
  }

  testing_support::TempDir directory_;
  std::string users_ = directory_ / "users.cnf";
};

TEST_F(ListingCount, ReachesTheMostRecordsItCanCount) {
  listLastRecordOf(kMostCountableRecords);
  EXPECT_EQ(program.recordNumber, kMostCountableRecords);
}

TEST_F(ListingCount, StopsWith215BeforeARecordItCannotCount) {
  EXPECT_EXIT(listLastRecordOf(std::int64_t{kMostCountableRecords} + 1), testing::ExitedWithCode(kCountOverflow), "");
}

}  // namespace
