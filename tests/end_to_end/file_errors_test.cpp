#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/bulletin_layout.h"
#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/manual.h"

namespace {

using testing_support::afterUserLines;
using testing_support::wholeBlocksOf;
using testing_support::changeMode;
using testing_support::Conference;
using testing_support::isRuntimeErrorReport;
using testing_support::makeDirectory;
using testing_support::makeSymbolicLink;
using testing_support::readFile;
using testing_support::removeFile;
using testing_support::reportInManual;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

const std::string kOldBulletin = "yesterday's bulletin";

/// A failure before the bulletin is created: the report alone on standard
/// output, no progress shown, the inputs and an existing bulletin untouched.
struct EarlyFailure {
  std::string what;
  std::function<void(Conference&, RunOptions&)> arrange;
  int errorNumber;
  CheckPlace place;
};

class FailureInOpenFiles : public testing::TestWithParam<EarlyFailure> {};

TEST_P(FailureInOpenFiles, StopsWithItsNumberBeforeTheBulletinIsTouched) {
  QUELLOX_NEEDS_MAN();
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  GetParam().arrange(conference, options);
  conference.rememberInputs();
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, GetParam().errorNumber);
  EXPECT_EQ(result.standardOutput, reportInManual(GetParam().errorNumber, GetParam().place));
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos);
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

void replaceConferenceUserFile(Conference& conference, const std::string& bytes) {
  writeFile(conference.conferenceUserFile(), bytes);
}

std::vector<EarlyFailure> earlyFailures() {
  std::vector<EarlyFailure> cases{
        EarlyFailure{"UsersCnfMissing", [](Conference& c, RunOptions&) { removeFile(c.conferenceUserFile()); }, 2, CheckPlace::openConferenceUserFile},
        EarlyFailure{"ConfPathMissing",
                     [](Conference& c, RunOptions& o) { o.arguments = {"c", c.confPath() + "/nowhere", c.dataPath(), c.bulletin()}; },
                     3, CheckPlace::openConferenceUserFile},
        EarlyFailure{"ConfPathIsAFile",
                     [](Conference& c, RunOptions& o) {
                       o.arguments = {"c", c.conferenceUserFile(), c.dataPath(), c.bulletin()};
                     },
                     3, CheckPlace::openConferenceUserFile},
        EarlyFailure{"UsersCnfIsADirectory",
                     [](Conference& c, RunOptions&) {
                       removeFile(c.conferenceUserFile());
                       makeDirectory(c.conferenceUserFile());
                     },
                     5, CheckPlace::openConferenceUserFile},
        EarlyFailure{"UsersCnfEmpty", [](Conference& c, RunOptions&) { replaceConferenceUserFile(c, ""); }, 100, CheckPlace::readFirstRecord},
        EarlyFailure{"UsersCnfShorterThanARecord",
                     [](Conference& c, RunOptions&) { replaceConferenceUserFile(c, std::string(499, 'x')); }, 100, CheckPlace::readFirstRecord},
        EarlyFailure{"UsersDatMissing", [](Conference& c, RunOptions&) { removeFile(c.mainUserFile()); }, 2, CheckPlace::openMainUserFile},
        EarlyFailure{"DataPathMissing",
                     [](Conference& c, RunOptions& o) { o.arguments = {"c", c.confPath(), c.dataPath() + "/x", c.bulletin()}; },
                     3, CheckPlace::openMainUserFile},
        EarlyFailure{"UsersCnfReadOnly",
                     [](Conference& c, RunOptions& o) {
                       c.openToEveryone();
                       changeMode(c.conferenceUserFile(), 0444);
                       o.unprivileged = true;
                     },
                     5, CheckPlace::openConferenceUserFile},
        EarlyFailure{"UsersDatReadOnly",
                     [](Conference& c, RunOptions& o) {
                       c.openToEveryone();
                       changeMode(c.mainUserFile(), 0444);
                       o.unprivileged = true;
                     },
                     5, CheckPlace::openMainUserFile},
        EarlyFailure{"BulletinNamesUsersCnf",
                     [](Conference& c, RunOptions& o) {
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.confPath() + "\\USERS.CNF"};
                     },
                     5, CheckPlace::createBulletin},
        EarlyFailure{"BulletinIsAHardLinkToUsersDat",
                     [](Conference& c, RunOptions& o) {
                       std::filesystem::create_hard_link(c.mainUserFile(), c.directory() / "link.pcb");
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.directory() / "link.pcb"};
                     },
                     5, CheckPlace::createBulletin}};
#ifndef _WIN32
  // Windows has no limit of a process's file handles that a test could set,
  // nor symbolic links that a test may make without a privilege.
  cases.insert(cases.end(), {
        EarlyFailure{"NoFileHandleForUsersDat",
                     [](Conference&, RunOptions& o) { o.openFilesLimit = 4; }, 4, CheckPlace::openMainUserFile},
        EarlyFailure{"NoFileHandleForTheBulletin",
                     [](Conference&, RunOptions& o) { o.openFilesLimit = 5; }, 4, CheckPlace::createBulletin},
        EarlyFailure{"BulletinIsALinkToUsersDat",
                     [](Conference& c, RunOptions& o) {
                       makeSymbolicLink(c.mainUserFile(), c.directory() / "link.pcb");
                       o.arguments = {"c", c.confPath(), c.dataPath(), c.directory() / "link.pcb"};
                     },
                     5, CheckPlace::createBulletin}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureInOpenFiles, testing::ValuesIn(earlyFailures()),
                         [](const auto& info) { return info.param.what; });

/// A failure at the creation of the bulletin, where no old bulletin can be kept.
TEST(BulletinCreation, FailsWithItsNumber) {
  QUELLOX_NEEDS_MAN();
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
    EXPECT_EQ(result.standardOutput, reportInManual(errorNumber, CheckPlace::createBulletin));
  }
  EXPECT_TRUE(conference.inputsUnchanged());
}

TEST(BulletinCreation, AReadOnlyBulletinIsRefused) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  conference.openToEveryone();
  changeMode(conference.bulletin(), 0444);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

TEST(FailureInAPhase, ARecordCutShortStopsTheListingWithTheWholeBlocksHandedOver) {
  QUELLOX_NEEDS_MAN();
  Conference conference;
  const std::string record = readFile(conference.conferenceUserFile());
  writeFile(conference.conferenceUserFile(), record + record + record + record.substr(0, 123));
  conference.rememberInputs();
  const RunResult result = conference.run();
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.standardOutput, reportInManual(100, CheckPlace::readListedRecord));
  EXPECT_TRUE(result.standardError.ends_with("Processing Header...Done\nProcessing Users....")) << result.standardError;
  const std::size_t written = afterUserLines(3);
  EXPECT_EQ(readFile(conference.bulletin()).size(), wholeBlocksOf(written));
  EXPECT_TRUE(conference.inputsUnchanged());
}

#ifndef _WIN32
// On Windows the full disk is a small file system of its own: disk_full_win32_test.cpp.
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
INSTANTIATE_TEST_SUITE_P(Limits, DiskFull, testing::Values(0, 128, 256, 512, 1024, 1408, 1664),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param); });
#endif

TEST(ClosedStandardStreams, NeitherFailsTheRunNorHidesAFailuresNumber) {
  Conference conference;
  RunOptions options;
  options.closeStandardError = true;
  options.closeStandardOutput = true;
  EXPECT_EQ(conference.run(options).exitCode, 0);
  removeFile(conference.mainUserFile());
  EXPECT_EQ(conference.run(options).exitCode, 2);
}

}  // namespace
