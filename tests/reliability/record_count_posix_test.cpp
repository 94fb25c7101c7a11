// A users.cnf of more records than the 32-bit count of users can reach is
// refused before the bulletin is touched. The files are sparse: a terabyte
// of records of zeros takes no disk room.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "injected_fault.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/sparse_file.h"

namespace {

using testing_support::Conference;
using testing_support::kBulletinFile;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;

constexpr int kCountOverflow = 215;
constexpr int kBreakExitCode = 255;
constexpr std::int64_t kRecordSize = 500;
constexpr std::int64_t kMostCountableRecords = INT32_MAX;
const std::string kOldBulletin = "yesterday's bulletin";

struct CountCase {
  std::string name;
  std::int64_t size;  // of users.cnf, in bytes
  bool refused;
};

void PrintTo(const CountCase& count, std::ostream* out) { *out << count.name << ", " << count.size << " bytes"; }

class SizeOfUsersCnf : public testing::TestWithParam<CountCase> {};

// A listing that is let through would take hours: an interrupt request at
// the bulletin's first hand-over ends it, once the bulletin has been created.
TEST_P(SizeOfUsersCnf, PastWhatTheCountReachesIsRefusedBeforeTheBulletin) {
  QUELLOX_NEEDS_MAN();
  Conference conference;
  const std::string firstRecord = readFile(conference.conferenceUserFile());
  testing_support::makeSparseFile(conference.conferenceUserFile(), GetParam().size);
  testing_support::writeBytesAt(conference.conferenceUserFile(), 0, firstRecord);
  testing_support::writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  testing_support::inject({"write", kBulletinFile, 1, "signal=15"}, options);

  const RunResult result = conference.run(options);
  if (GetParam().refused) {
    EXPECT_EQ(result.exitCode, kCountOverflow);
    EXPECT_EQ(result.standardOutput, testing_support::reportInManual(kCountOverflow, CheckPlace::countUserFileRecords));
    EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
    EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
  } else {
    EXPECT_EQ(result.exitCode, kBreakExitCode);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(result.standardError.ends_with("Processing Header...")) << result.standardError;
    EXPECT_EQ(readFile(conference.bulletin()), "");
  }
  EXPECT_EQ(testing_support::sizeOf(conference.conferenceUserFile()), GetParam().size);
  EXPECT_EQ(testing_support::readBytesAt(conference.conferenceUserFile(), 0, firstRecord.size()), firstRecord);
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, SizeOfUsersCnf,
    testing::Values(CountCase{"TwoToThe31Records", (kMostCountableRecords + 1) * kRecordSize, true},
                    CountCase{"OneByteMoreThanTheMostCountableRecords", kMostCountableRecords * kRecordSize + 1, true},
                    CountCase{"TheMostCountableRecords", kMostCountableRecords * kRecordSize, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
