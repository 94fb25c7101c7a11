// users.cnf changed by another process while the listing runs. The fault
// library makes the change at a chosen read or size test, as another
// process could between two of the run's calls.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "injected_fault.h"
#include "support/display_model.h"

namespace {

using testing_support::afterUserLines;
using testing_support::wholeBlocksOf;
using testing_support::Conference;
using testing_support::InjectedFault;
using testing_support::isRuntimeErrorReport;
using testing_support::kConferenceUserFile;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::splitLines;

constexpr int kUsers = 9;
constexpr std::size_t kRecordSize = fixtures::kRecordSize;

/// The names of the user lines in the bulletin, in order.
std::vector<std::string> listedNames(const std::string& bulletin) {
  std::vector<std::string> names;
  for (const auto& line : splitLines(bulletin)) {
    if (line.starts_with("@X07  ")) {
      names.push_back(line.substr(6, line.find(' ', 6) - 6));
    }
  }
  return names;
}

std::vector<std::string> namesOf(int count, const std::string& prefix = "user") {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(prefix + std::to_string(i));
  }
  return names;
}

RunResult runChanging(const Conference& conference, const InjectedFault& change) {
  RunOptions options;
  testing_support::inject(change, options);
  return conference.run(options);
}

TEST(ConcurrentChange, RecordsAppendedDuringTheListingAreListed) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  std::vector<fixtures::UserEntry> late;
  for (int i = 0; i < 3; ++i) {
    late.push_back({"late" + std::to_string(i), "Elsewhere", 1, 2, 3});
  }
  const std::string appended = conference.directory() / "late.cnf";
  testing_support::writeFile(appended, fixtures::encodeConference(late));
  // Before the read of record 2.
  const RunResult result = runChanging(conference, {"pread", kConferenceUserFile, 4, "append=" + appended});
  EXPECT_EQ(result.exitCode, 0) << result.standardOutput;
  auto expected = namesOf(kUsers);
  const auto lateNames = namesOf(3, "late");
  expected.insert(expected.end(), lateNames.begin(), lateNames.end());
  const std::string bulletin = readFile(conference.bulletin());
  EXPECT_EQ(listedNames(bulletin), expected);
  EXPECT_NE(bulletin.find("\b12 Users In This Conference"), std::string::npos);
}

TEST(ConcurrentChange, ARecordAppendedCutShortEndsTheListingWith100) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  const std::string appended = conference.directory() / "late.cnf";
  testing_support::writeFile(appended, fixtures::encodeRecord({"late0", "", 0, 0, 0}).substr(0, 250));
  const RunResult result = runChanging(conference, {"fstat", kConferenceUserFile, kUsers + 1, "append=" + appended});
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 100)) << result.standardOutput;
  EXPECT_TRUE(result.standardError.ends_with("\nProcessing Users....")) << result.standardError;
}

/// users.cnf cut to `size` bytes at a point of the listing.
struct Cut {
  std::string name;
  InjectedFault at;       // the effect is the cut
  std::size_t size;
  int errorNumber;        // 0: the listing ends cleanly at the new end
  int listed;             // the records with a line in the bulletin
};

class CutDuringTheListing : public testing::TestWithParam<Cut> {};

TEST_P(CutDuringTheListing, EndsAtTheNewEndOrWith100AndNeverReadsPastIt) {
  const Cut& cut = GetParam();
  const Conference conference(testing_support::numberedUsers(kUsers));
  InjectedFault change = cut.at;
  change.effect = "truncate=" + std::to_string(cut.size);
  const RunResult result = runChanging(conference, change);
  EXPECT_EQ(result.exitCode, cut.errorNumber);
  const std::string bulletin = readFile(conference.bulletin());
  if (cut.errorNumber == 0) {
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(listedNames(bulletin), namesOf(cut.listed));
    EXPECT_NE(bulletin.find(std::to_string(cut.listed) + " Users In This Conference"), std::string::npos);
  } else {
    EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, cut.errorNumber)) << result.standardOutput;
    EXPECT_TRUE(result.standardError.ends_with("\nProcessing Users....")) << result.standardError;
    const std::size_t written = afterUserLines(static_cast<std::size_t>(cut.listed));
    EXPECT_EQ(bulletin, testing_support::bulletinOfAFaultlessRun(kUsers).substr(0, wholeBlocksOf(written)));
  }
}

// Record k is read by the (k + 2)th read; the size test after it is the
// (k + 2)th status call.
INSTANTIATE_TEST_SUITE_P(
    Points, CutDuringTheListing,
    testing::Values(Cut{"BeforeRecord4ToItsEnd", {"pread", kConferenceUserFile, 6, ""}, 5 * kRecordSize, 0, 5},
                    Cut{"BeforeRecord4ToItsStart", {"pread", kConferenceUserFile, 6, ""}, 4 * kRecordSize, 100, 4},
                    Cut{"BeforeRecord4IntoIt", {"pread", kConferenceUserFile, 6, ""}, 4 * kRecordSize + 123, 100, 4},
                    Cut{"BeforeRecord0ToNothing", {"pread", kConferenceUserFile, 2, ""}, 0, 100, 0},
                    Cut{"AtTheSizeTestAfterRecord4", {"fstat", kConferenceUserFile, 6, ""}, 5 * kRecordSize, 0, 5},
                    Cut{"BehindThePositionAfterRecord4", {"fstat", kConferenceUserFile, 6, ""}, 2 * kRecordSize, 0,
                        5}),
    [](const auto& info) { return info.param.name; });

}  // namespace
