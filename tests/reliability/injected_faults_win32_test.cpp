// The failures of the POSIX fault table that Windows can have, with the
// system's own calls and error codes, injected into the test build of
// quellox.exe through the Windows room's table of system calls, and what
// each leaves: the exit code, the report alone on standard output, the
// console's last line, the inputs unchanged, and a bulletin that is either
// untouched or exactly the blocks handed over.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "support/manual.h"

namespace {

using testing_support::afterUserLines;
using testing_support::Conference;
using testing_support::InjectedFault;
using testing_support::kBlock;
using testing_support::kBulletinFile;
using testing_support::kConferenceUserFile;
using testing_support::kMainUserFile;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::wholeBlocksOf;
using testing_support::writeFile;

constexpr int kUsers = 9;
// The bulletin of nine users, 1707 bytes, reaches the file in 13 whole
// blocks and the last 43 bytes at the close, as on POSIX.
constexpr std::size_t kWholeBulletin = 1707;
const std::string kOldBulletin(5000, 'o');  // longer than the new one, so that a bulletin not cut shows

enum class Stage { openFiles, header, users, footer };

struct Place {
  std::string name;
  InjectedFault call;  // without its effect
  CheckPlace check;
  Stage stage;
  std::size_t bytesHandedOver = 0;  // in the bulletin, for a stage after openFiles
};

struct Fault {
  std::string name;
  std::string effect;
  int errorNumber;  // 0: the run goes on and succeeds
};

Fault failsWith(const std::string& name, DWORD errorCode, int errorNumber) {
  return {name, "error=" + std::to_string(errorCode), errorNumber};
}

const std::vector<Fault> kOpenFaults{
    failsWith("FileNotFound", ERROR_FILE_NOT_FOUND, 2),
    failsWith("PathNotFound", ERROR_PATH_NOT_FOUND, 3),
    failsWith("InvalidName", ERROR_INVALID_NAME, 3),
    failsWith("NameTooLong", ERROR_FILENAME_EXCED_RANGE, 3),
    failsWith("TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, 4),
    failsWith("AccessDenied", ERROR_ACCESS_DENIED, 5),
    failsWith("SharingViolation", ERROR_SHARING_VIOLATION, 5),
    failsWith("WriteProtect", ERROR_WRITE_PROTECT, 150),
    failsWith("NotReady", ERROR_NOT_READY, 152),
    failsWith("GeneralFailure", ERROR_GEN_FAILURE, 162),
};

// Creating a file can also meet a full disk; a create never misses the
// file itself.
const std::vector<Fault> kCreateFaults = [] {
  auto faults = kOpenFaults;
  std::erase_if(faults, [](const Fault& fault) { return fault.name == "FileNotFound"; });
  faults.push_back(failsWith("DiskFull", ERROR_DISK_FULL, 101));
  faults.push_back(failsWith("HandleDiskFull", ERROR_HANDLE_DISK_FULL, 101));
  return faults;
}();

const std::vector<Fault> kStatusFaults{failsWith("Crc", ERROR_CRC, 154),
                                       failsWith("InvalidParameter", ERROR_INVALID_PARAMETER, 162)};

const std::vector<Fault> kReadFaults{
    failsWith("Crc", ERROR_CRC, 154),           failsWith("Seek", ERROR_SEEK, 156),
    failsWith("NotReady", ERROR_NOT_READY, 152), failsWith("InvalidParameter", ERROR_INVALID_PARAMETER, 162),
    {"EndOfFile", "nothing", 100},
};

const std::vector<Fault> kTruncateFaults{
    failsWith("WriteFault", ERROR_WRITE_FAULT, 160),     failsWith("WriteProtect", ERROR_WRITE_PROTECT, 150),
    failsWith("AccessDenied", ERROR_ACCESS_DENIED, 5),   failsWith("DiskFull", ERROR_DISK_FULL, 101),
    failsWith("InvalidParameter", ERROR_INVALID_PARAMETER, 162),
};

const std::vector<Fault> kWriteFaults{
    failsWith("DiskFull", ERROR_DISK_FULL, 101),   failsWith("HandleDiskFull", ERROR_HANDLE_DISK_FULL, 101),
    failsWith("WriteFault", ERROR_WRITE_FAULT, 160), failsWith("WriteProtect", ERROR_WRITE_PROTECT, 150),
    failsWith("NotReady", ERROR_NOT_READY, 152),   failsWith("InvalidParameter", ERROR_INVALID_PARAMETER, 162),
    {"NothingTaken", "nothing", 101},
};

const std::vector<Fault> kCloseFaults{failsWith("WriteFault", ERROR_WRITE_FAULT, 160),
                                      failsWith("DiskFull", ERROR_DISK_FULL, 101)};

// What a second call makes good: the run succeeds.
const std::vector<Fault> kPassingFaults{{"Short", "short", 0}};

Place beforeTheBulletin(const std::string& name, const std::string& call, const std::string& path, CheckPlace check) {
  return {name, {call, path, 1, ""}, check, Stage::openFiles};
}

Place bulletinWrite(const std::string& name, int nth, CheckPlace check, Stage stage) {
  return {name, {"WriteFile", kBulletinFile, nth, ""}, check, stage, static_cast<std::size_t>(nth - 1) * kBlock};
}

// Record k is the (k + 2)th read: openFiles reads record 0 first.
Place listingRead(int record) {
  return {"ReadRecord" + std::to_string(record),
          {"ReadFile", kConferenceUserFile, record + 2, ""},
          CheckPlace::readListedRecord,
          Stage::users,
          wholeBlocksOf(afterUserLines(static_cast<std::size_t>(record)))};
}

// The size test after record k is the (k + 1)th size query: the open takes
// the size with the file's other information.
Place sizeTest(int record) {
  return {"SizeTestAfterRecord" + std::to_string(record),
          {"GetFileSizeEx", kConferenceUserFile, record + 1, ""},
          CheckPlace::testEndOfUserFile,
          Stage::users,
          wholeBlocksOf(afterUserLines(static_cast<std::size_t>(record) + 1))};
}

struct Case {
  Place place;
  Fault fault;
};

void PrintTo(const Case& testCase, std::ostream* out) {
  *out << testCase.place.call.call << " #" << testCase.place.call.nth << " on " << testCase.place.call.path << ": "
       << testCase.fault.effect;
}

void addCases(std::vector<Case>& cases, const std::vector<Place>& places, const std::vector<Fault>& faults) {
  for (const auto& place : places) {
    for (const auto& fault : faults) {
      cases.push_back({place, fault});
    }
  }
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  addCases(cases,
           {beforeTheBulletin("OpenUsersCnf", "CreateFileW", kConferenceUserFile, CheckPlace::openConferenceUserFile),
            beforeTheBulletin("OpenUsersDat", "CreateFileW", kMainUserFile, CheckPlace::openMainUserFile)},
           kOpenFaults);
  addCases(cases, {beforeTheBulletin("CreateBulletin", "CreateFileW", kBulletinFile, CheckPlace::createBulletin)},
           kCreateFaults);
  const std::string status = "GetFileInformationByHandle";
  addCases(cases,
           {beforeTheBulletin("StatusOfUsersCnf", status, kConferenceUserFile, CheckPlace::openConferenceUserFile),
            beforeTheBulletin("StatusOfUsersDat", status, kMainUserFile, CheckPlace::openMainUserFile),
            beforeTheBulletin("StatusOfBulletin", status, kBulletinFile, CheckPlace::createBulletin), sizeTest(0),
            sizeTest(kUsers - 1)},
           kStatusFaults);
  const Place firstRead = beforeTheBulletin("FirstRead", "ReadFile", kConferenceUserFile, CheckPlace::readFirstRecord);
  addCases(cases, {firstRead, listingRead(0), listingRead(4), listingRead(kUsers - 1)}, kReadFaults);
  addCases(cases, {beforeTheBulletin("TruncateBulletin", "SetEndOfFile", kBulletinFile, CheckPlace::createBulletin)},
           kTruncateFaults);
  const std::vector<Place> handOvers{
      bulletinWrite("HeaderFirstBlock", 1, CheckPlace::writeHeaderUpper, Stage::header),
      bulletinWrite("HeaderLastBlock", 3, CheckPlace::writeColumnTitles, Stage::header),
      bulletinWrite("UsersFirstBlock", 4, CheckPlace::writeNumberFill, Stage::users),
      bulletinWrite("UsersLastBlock", 9, CheckPlace::writeText, Stage::users),
      bulletinWrite("FooterFirstBlock", 10, CheckPlace::writeFooterTop, Stage::footer),
      bulletinWrite("FooterLastBlock", 13, CheckPlace::writeLastTrailingSpaces, Stage::footer),
      bulletinWrite("CloseHandOver", 14, CheckPlace::closeBulletin, Stage::footer)};
  addCases(cases, handOvers, kWriteFaults);
  const Place close{
      "Close", {"CloseHandle", kBulletinFile, 1, ""}, CheckPlace::closeBulletin, Stage::footer, kWholeBulletin};
  addCases(cases, {close}, kCloseFaults);
  addCases(cases, {firstRead, listingRead(0), listingRead(kUsers - 1)}, kPassingFaults);
  addCases(cases, {handOvers.front(), handOvers[3], handOvers.back()}, kPassingFaults);
  return cases;
}

// The console in log mode, after the banner.
std::string consoleEndFor(Stage stage) {
  switch (stage) {
    case Stage::openFiles:
      break;
    case Stage::header:
      return "\nProcessing Header...";
    case Stage::users:
      return "\nProcessing Header...Done\nProcessing Users....";
    case Stage::footer:
      return "\nProcessing Header...Done\nProcessing Users....Done\nProcessing Bottom...";
  }
  return "";
}

class WindowsInjectedFaults : public testing::TestWithParam<Case> {};

TEST_P(WindowsInjectedFaults, EndTheRunWithTheirNumberAndLoseNothing) {
  const auto& [place, fault] = GetParam();
  Conference conference(testing_support::numberedUsers(kUsers));
  writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  options.arguments = conference.arguments();
  InjectedFault injected = place.call;
  injected.effect = fault.effect;
  testing_support::inject(injected, options);

  const RunResult result = testing_support::runProgram(QUELLOX_FAULTS_BINARY, options);

  EXPECT_TRUE(conference.inputsUnchanged());
  const std::string bulletin = readFile(conference.bulletin());
  if (fault.errorNumber == 0) {
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_TRUE(result.standardError.ends_with("Processing Bottom...Done\n")) << result.standardError;
    EXPECT_EQ(bulletin, testing_support::bulletinOfAFaultlessRun(kUsers));
    return;
  }
  EXPECT_EQ(result.exitCode, fault.errorNumber);
  EXPECT_EQ(result.standardOutput, testing_support::reportInManual(fault.errorNumber, place.check));
  if (place.stage == Stage::openFiles) {
    EXPECT_EQ(result.standardError.find("Processing"), std::string::npos) << result.standardError;
    EXPECT_EQ(bulletin, kOldBulletin);
  } else {
    EXPECT_TRUE(result.standardError.ends_with(consoleEndFor(place.stage))) << result.standardError;
    EXPECT_EQ(bulletin, testing_support::bulletinOfAFaultlessRun(kUsers).substr(0, place.bytesHandedOver));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, WindowsInjectedFaults, testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.place.name + "_" + info.param.fault.name; });

// Without a fault, the test build runs as the program does.
TEST(WindowsInjectedFaults, TheTestBuildWithoutAFaultWritesTheSameBulletin) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  RunOptions options;
  options.arguments = conference.arguments();
  ASSERT_EQ(testing_support::runProgram(QUELLOX_FAULTS_BINARY, options).exitCode, 0);
  EXPECT_EQ(readFile(conference.bulletin()), testing_support::bulletinOfAFaultlessRun(kUsers));
  EXPECT_EQ(readFile(conference.bulletin()).size(), kWholeBulletin);
}

}  // namespace
