// Files that a run must refuse whoever runs it: a read-only file (no write
// bit at all, as the DOS attribute was), which root could otherwise write;
// and a bulletin that cannot be created because a directory is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/checked_calls.h"
#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::isRuntimeErrorReport;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

const std::string kOldBulletin = "yesterday's bulletin";

enum class Which { usersCnf, usersDat, bulletin };

std::string pathOf(const Conference& conference, Which which) {
  switch (which) {
    case Which::usersCnf:
      return conference.conferenceUserFile();
    case Which::usersDat:
      return conference.mainUserFile();
    case Which::bulletin:
      return conference.bulletin();
  }
  return "";
}

/// A file's mode for a run as whoever runs the tests: root, in CI.
struct ModeCase {
  std::string name;
  Which file;
  mode_t mode;
  int exitCode;
};

class FileMode : public testing::TestWithParam<ModeCase> {};

TEST_P(FileMode, WithoutAnyWriteBitIsReadOnlyForEveryone) {
  const ModeCase& mode = GetParam();
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  testing_support::changeMode(pathOf(conference, mode.file), mode.mode);

  const RunResult result = conference.run();

  EXPECT_EQ(result.exitCode, mode.exitCode);
  EXPECT_TRUE(conference.inputsUnchanged());
  if (mode.exitCode == 0) {
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_NE(readFile(conference.bulletin()), kOldBulletin);
    return;
  }
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, mode.exitCode)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
  testing_support::changeMode(conference.bulletin(), 0644);
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FileMode,
    testing::Values(ModeCase{"UsersCnfReadableByAll", Which::usersCnf, 0444, 5},
                    ModeCase{"UsersCnfNoBitAtAll", Which::usersCnf, 0000, 5},
                    ModeCase{"UsersDatReadableByAll", Which::usersDat, 0444, 5},
                    ModeCase{"UsersDatOwnerReadOnly", Which::usersDat, 0400, 5},
                    ModeCase{"BulletinReadableByAll", Which::bulletin, 0444, 5},
                    ModeCase{"BulletinNoBitAtAll", Which::bulletin, 0000, 5},
                    // Some write bit: the system's own rule, which lets the
                    // owner (and root) write.
                    ModeCase{"UsersCnfWritableByItsOwnerOnly", Which::usersCnf, 0600, 0},
                    ModeCase{"BulletinWritableByItsOwnerOnly", Which::bulletin, 0200, 0},
                    ModeCase{"BulletinWritableByOthersOnly", Which::bulletin, 0002, 0}),
    [](const auto& info) { return info.param.name; });

// A file with a write bit that is not the caller's stays refused by the
// system, for a run as nobody.
TEST(FileModeForAnotherUser, AWriteBitForTheOwnerAloneKeepsOthersOut) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run the program as another user";
  }
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  conference.openToEveryone();
  testing_support::changeMode(conference.bulletin(), 0644);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 5)) << result.standardOutput;
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
}

/// A bulletin whose directory does not exist, reached another way than by
/// its plain name: a create that finds no such file has missed a directory.
struct MissingDirectory {
  std::string name;
  std::function<std::string(const Conference&)> bulletin;
};

class CreatingTheBulletin : public testing::TestWithParam<MissingDirectory> {};

TEST_P(CreatingTheBulletin, ThroughAMissingDirectoryIsPathNotFound) {
  const Conference conference;
  RunOptions options;
  options.arguments = conference.arguments();
  options.arguments.back() = GetParam().bulletin(conference);
  const RunResult result = conference.run(options);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_TRUE(isRuntimeErrorReport(result.standardOutput, 3)) << result.standardOutput;
  EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(
    Names, CreatingTheBulletin,
    testing::Values(MissingDirectory{"LinkIntoAMissingDirectory",
                                     [](const Conference& c) {
                                       const std::string link = c.directory() / "link.pcb";
                                       testing_support::makeSymbolicLink(c.directory() / "missing/bull.pcb", link);
                                       return link;
                                     }},
                    MissingDirectory{"DanglingLinkedDirectory",
                                     [](const Conference& c) {
                                       const std::string link = c.directory() / "bulls";
                                       testing_support::makeSymbolicLink(c.directory() / "gone", link);
                                       return link + "/bull.pcb";
                                     }},
                    MissingDirectory{"UnderProc", [](const Conference&) { return std::string("/proc/bull.pcb"); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
