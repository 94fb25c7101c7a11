// A 32-bit build lists a users.cnf past 2 GiB and past 4 GiB to its end:
// the offsets of its records and its size do not fit 32 bits. The file is
// sparse: records of zeros (valid, if empty, user records), with named users
// on either side of both limits. Built for 32-bit targets only, where
// 32-bit file offsets would be the default; the listing of its 8.6 million
// records takes about a minute under qemu.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/conference.h"
#include "support/sparse_file.h"

namespace {

using testing_support::Conference;
using testing_support::readBytesAt;

constexpr std::int64_t kRecordSize = 500;
constexpr std::int64_t kHeaderSize = 460;
constexpr std::int64_t kLineSize = 83;  // of every user below and of a record of zeros
constexpr std::int64_t kTwoGiB = std::int64_t{1} << 31;
constexpr std::int64_t kFourGiB = std::int64_t{1} << 32;

struct NamedRecord {
  std::int64_t index;
  fixtures::UserEntry user;
};

// The record that holds the byte at `offset`.
constexpr std::int64_t recordAt(std::int64_t offset) { return offset / kRecordSize; }

TEST(LargeUsersCnf, IsListedPast2And4GiBToItsEndWithTheRightCount) {
  const std::int64_t records = recordAt(kFourGiB) + 2;  // the last one wholly past 4 GiB
  const std::vector<NamedRecord> named{
      {0, {"First", "Anytown", 1, 2, 3}},
      {recordAt(kTwoGiB), {"Across2GiB", "Lakeside", 21, 2147483647, 32767}},
      {recordAt(kTwoGiB) + 1, {"Past2GiB", "Retro Hall", -1, 0, 1}},
      {recordAt(kFourGiB), {"Across4GiB", "Oulu", 42, -2147483647, 99}},
      {records - 1, {"Last", "Leeds", 7, 77, 777}},
  };
  Conference conference;
  testing_support::makeSparseFile(conference.conferenceUserFile(), records * kRecordSize);
  for (const auto& record : named) {
    testing_support::writeBytesAt(conference.conferenceUserFile(), record.index * kRecordSize,
                                  fixtures::encodeRecord(record.user));
  }

  const auto result = conference.run();
  ASSERT_EQ(result.exitCode, 0) << result.standardOutput;
  EXPECT_EQ(result.standardOutput, "");
  const std::string bulletin = conference.bulletin();
  const std::string count = std::to_string(records);
  const std::int64_t footerStart = kHeaderSize + records * kLineSize;
  // From five digits on, the footer is 499 bytes and the count's digits.
  ASSERT_EQ(testing_support::sizeOf(bulletin), footerStart + 499 + static_cast<std::int64_t>(count.size()));
  const std::string emptyLine = readBytesAt(bulletin, kHeaderSize + 1 * kLineSize, kLineSize);
  EXPECT_TRUE(emptyLine.starts_with("@X07  ") && emptyLine.ends_with("0\r\n")) << emptyLine;
  for (const auto& record : named) {
    const std::string line = readBytesAt(bulletin, kHeaderSize + record.index * kLineSize, kLineSize);
    EXPECT_TRUE(line.starts_with("@X07  " + record.user.name + " ")) << record.index << ": " << line;
    EXPECT_TRUE(line.ends_with(" " + std::to_string(record.user.posted) + "\r\n")) << record.index << ": " << line;
  }
  EXPECT_EQ(readBytesAt(bulletin, kHeaderSize + (recordAt(kTwoGiB) + 2) * kLineSize, kLineSize), emptyLine);
  const std::string footer = readBytesAt(bulletin, footerStart, 1000);
  EXPECT_TRUE(footer.starts_with("@X01    ____")) << footer;
  EXPECT_NE(footer.find("@X05         " + count + " Users In This Conference"), std::string::npos) << footer;
  EXPECT_EQ(testing_support::sizeOf(conference.conferenceUserFile()), records * kRecordSize);
}

}  // namespace
