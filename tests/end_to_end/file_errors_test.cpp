#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::isRuntimeErrorReport;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

constexpr std::size_t kBlock = 128;
constexpr std::size_t kHeaderSize = 460;
constexpr std::size_t kSysopLineSize = 83;
const std::string kOldBulletin = "yesterday's bulletin";

/// A failure before the bulletin is created: the report alone on standard
/// output, no progress shown, the inputs and an existing bulletin untouched.
struct EarlyFailure {
  std::string what;
  std::function<void(Conference&, RunOptions&)> arrange;
  int errorNumber;
};

void PrintTo(const EarlyFailure& failure, std::ostream* out) { *out << failure.what; }

class FailureInOpenFiles : public testing::TestWithParam<EarlyFailure> {};

TEST_P(FailureInOpenFiles, StopsWithItsNumberBeforeTheBulletinIsTouched) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  GetParam().arrange(conference, options);
  conference.rememberInputs();
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, GetParam().errorNumber);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, GetParam().errorNumber)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos);
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

void replaceConferenceUserFile(Conference& conference, const std::string& bytes) {
  writeFile(conference.conferenceUserFile(), bytes);
}

// No write permission for anyone: on Windows the read-only attribute.
void makeReadOnly(const std::string& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
}

std::vector<EarlyFailure> earlyFailures() {
  std::vector<EarlyFailure> cases{
        EarlyFailure{"UsersCnfMissing", [](Conference& c, RunOptions&) { std::filesystem::remove(c.conferenceUserFile()); }, 2},
        EarlyFailure{"ConfPathMissing",
                     [](Conference& c, RunOptions& o) { o.arguments = {"c", c.confPath() + "/nowhere", c.dataPath(), c.bulletin()}; },
                     3},
        EarlyFailure{"ConfPathIsAFile",
                     [](Conference& c, RunOptions& o) {
                       o.arguments = {"c", c.conferenceUserFile(), c.dataPath(), c.bulletin()};
                     },
                     3},
        EarlyFailure{"UsersCnfIsADirectory",
                     [](Conference& c, RunOptions&) {
                       std::filesystem::remove(c.conferenceUserFile());
                       std::filesystem::create_directory(c.conferenceUserFile());
                     },
                     5},
        EarlyFailure{"UsersCnfEmpty", [](Conference& c, RunOptions&) { replaceConferenceUserFile(c, ""); }, 100},
        EarlyFailure{"UsersCnfShorterThanARecord",
                     [](Conference& c, RunOptions&) { replaceConferenceUserFile(c, std::string(499, 'x')); }, 100},
        EarlyFailure{"UsersDatMissing", [](Conference& c, RunOptions&) { std::filesystem::remove(c.mainUserFile()); }, 2},
        EarlyFailure{"DataPathMissing",
                     [](Conference& c, RunOptions& o) { o.arguments = {"c", c.confPath(), c.dataPath() + "/x", c.bulletin()}; },
                     3},
        EarlyFailure{"UsersCnfReadOnly",
                     [](Conference& c, RunOptions& o) {
                       c.openToEveryone();
                       makeReadOnly(c.conferenceUserFile());
                       o.unprivileged = true;
                     },
                     5},
        EarlyFailure{"UsersDatReadOnly",
                     [](Conference& c, RunOptions& o) {
                       c.openToEveryone();
                       makeReadOnly(c.mainUserFile());
                       o.unprivileged = true;
                     },
                     5},
        EarlyFailure{"BulletinNamesUsersCnf",
                     [](Conference& c, RunOptions& o) {
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.confPath() + "\\USERS.CNF"};
                     },
                     5},
        EarlyFailure{"BulletinIsAHardLinkToUsersDat",
                     [](Conference& c, RunOptions& o) {
                       std::filesystem::create_hard_link(c.mainUserFile(), c.directory() / "link.pcb");
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.directory() / "link.pcb"};
                     },
                     5}};
#ifndef _WIN32
  // Windows has no limit of a process's file handles that a test could set,
  // nor symbolic links that a test may make without a privilege.
  cases.insert(cases.end(), {
        EarlyFailure{"NoFileHandleForUsersDat",
                     [](Conference&, RunOptions& o) { o.openFilesLimit = 4; }, 4},
        EarlyFailure{"NoFileHandleForTheBulletin",
                     [](Conference&, RunOptions& o) { o.openFilesLimit = 5; }, 4},
        EarlyFailure{"BulletinIsALinkToUsersDat",
                     [](Conference& c, RunOptions& o) {
                       std::filesystem::create_symlink(c.mainUserFile(), c.directory() / "link.pcb");
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.directory() / "link.pcb"};
                     },
                     5}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureInOpenFiles, testing::ValuesIn(earlyFailures()),
                         [](const auto& info) { return info.param.what; });

/// A failure at the creation of the bulletin, where no old bulletin can be kept.
TEST(BulletinCreation, FailsWithItsNumber) {
  Conference conference;
  const struct {
    std::string bulletin;
    int errorNumber;
  } cases[] = {{conference.directory() / "missing/bull.pcb", 3},
               {conference.confPath(), 5},
               {conference.conferenceUserFile() + "/bull.pcb", 3}};
  for (const auto& [bulletin, errorNumber] : cases) {
    RunOptions options;
    options.arguments = {"c", conference.confPath(), conference.dataPath(), bulletin};
    const RunResult result = conference.run(options);
    EXPECT_EQ(result.exitCode, errorNumber) << bulletin;
    EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, errorNumber)) << result.standardOutput;
  }
  EXPECT_TRUE(conference.inputsUnchanged());
}

TEST(BulletinCreation, AReadOnlyBulletinIsRefused) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  conference.openToEveryone();
  makeReadOnly(conference.bulletin());
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

TEST(FailureInAPhase, ARecordCutShortStopsTheListingWithTheWholeBlocksHandedOver) {
  Conference conference;
  const std::string record = readFile(conference.conferenceUserFile());
  writeFile(conference.conferenceUserFile(), record + record + record + record.substr(0, 123));
  conference.rememberInputs();
  const RunResult result = conference.run();
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 100));
  EXPECT_TRUE(result.standardError.ends_with("Processing Header...Done\nProcessing Users....")) << result.standardError;
  const std::size_t written = kHeaderSize + 3 * kSysopLineSize;
  EXPECT_EQ(readFile(conference.bulletin()).size(), written / kBlock * kBlock);
  EXPECT_TRUE(conference.inputsUnchanged());
}

#ifndef _WIN32
class DiskFull : public testing::TestWithParam<std::size_t> {};

TEST_P(DiskFull, StopsWith101AndKeepsWhatWasHandedOver) {
  const std::vector<fixtures::UserEntry> users(10, {"Sysop", "Anytown", 12, 3456, 78});
  Conference conference(users);
  RunOptions options;
  options.fileSizeLimit = GetParam();
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 101)) << result.standardOutput;
  const std::string bulletin = readFile(conference.bulletin());
  EXPECT_EQ(bulletin.size(), GetParam());
  EXPECT_TRUE(conference.inputsUnchanged());
}

// The bulletin is 1792 bytes, 14 whole blocks. Nothing fits; inside the
// header; boundaries inside the user lines; inside the footer; all but its
// last block. (The close is covered by the injected faults.)
INSTANTIATE_TEST_SUITE_P(Limits, DiskFull, testing::Values(0, 128, 256, 512, 1024, 1408, 1664));
#endif

TEST(RuntimeErrorLocation, DiffersBetweenChecks) {
  Conference missingConferenceFile;
  std::filesystem::remove(missingConferenceFile.conferenceUserFile());
  Conference missingMainFile;
  std::filesystem::remove(missingMainFile.mainUserFile());
  const auto first = missingConferenceFile.run().standardOutput;
  const auto second = missingMainFile.run().standardOutput;
  ASSERT_TRUE(isRuntimeErrorReport(first, 2));
  ASSERT_TRUE(isRuntimeErrorReport(second, 2));
  EXPECT_NE(first, second);
}

TEST(ClosedStandardStreams, NeitherFailsTheRunNorHidesAFailuresNumber) {
  Conference conference;
  RunOptions options;
  options.closeStandardError = true;
  options.closeStandardOutput = true;
  EXPECT_EQ(conference.run(options).exitCode, 0);
  std::filesystem::remove(conference.mainUserFile());
  EXPECT_EQ(conference.run(options).exitCode, 2);
}

}  // namespace
