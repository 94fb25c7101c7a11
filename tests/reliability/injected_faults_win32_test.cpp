// The failures of the POSIX fault table that Windows can have, with the
// system's own calls and error codes, injected into the test build of
// quellox.exe through the Windows rooms' table of system calls, and what
// each leaves: the exit code, the report alone on standard output, the
// console's last line, the inputs unchanged, and a bulletin that is either
// untouched or exactly the blocks handed over. Then the failed swap of an
// export into place, injected into the test build of quellox-view.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fault_cases.h"
#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/programs.h"
#include "support/temp_dir.h"

namespace {

using testing_support::addCases;
using testing_support::afterUserLines;
using testing_support::Conference;
using testing_support::Fault;
using testing_support::FaultCase;
using testing_support::kBlock;
using testing_support::kBulletinFile;
using testing_support::kConferenceUserFile;
using testing_support::kMainUserFile;
using testing_support::kWholeBulletin;
using testing_support::Place;
using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::Stage;
using testing_support::wholeBlocksOf;

constexpr int kUsers = testing_support::kFaultRunUsers;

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

std::vector<FaultCase> allCases() {
  std::vector<FaultCase> cases;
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

class WindowsInjectedFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(WindowsInjectedFaults, EndTheRunWithTheirNumberAndLoseNothing) {
  testing_support::expectTheRunLosesNothing(QUELLOX_FAULTS_BINARY, GetParam());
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

// The swap that puts a complete export in place of its output fails: the
// old output keeps its bytes, or a new name stays unmade, no temporary file
// stays beside it, and the system's words are reported.
struct SwapCase {
  const char* name;
  const char* call;
  bool outputExisted;
  DWORD errorCode;
  const char* words;
};

void PrintTo(const SwapCase& swapCase, std::ostream* out) { *out << swapCase.name; }

const std::vector<SwapCase> kSwapCases{
    {"ReplaceRefused", "ReplaceFileW", true, ERROR_ACCESS_DENIED, "Access denied"},
    {"ReplaceOfAHeldFile", "ReplaceFileW", true, ERROR_SHARING_VIOLATION, "Sharing violation"},
    {"ReplaceOnAFullDisk", "ReplaceFileW", true, ERROR_DISK_FULL, "Disk full"},
    {"MoveRefused", "MoveFileExW", false, ERROR_ACCESS_DENIED, "Access denied"},
    {"MoveOnAFullDisk", "MoveFileExW", false, ERROR_DISK_FULL, "Disk full"},
};

const std::string kOldOutput = "the old output\r\n";

std::vector<std::string> namesIn(const testing_support::TempDir& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class WindowsFailedSwaps : public testing::TestWithParam<SwapCase> {};

TEST_P(WindowsFailedSwaps, KeepTheOldOutputAndLeaveNoTemporaryFile) {
  const SwapCase& swapCase = GetParam();
  const testing_support::TempDir directory;
  const std::string output = directory / "bull1.txt";
  if (swapCase.outputExisted) {
    testing_support::writeFile(output, kOldOutput);
  }
  RunOptions options;
  options.arguments = {"-f", "text", "-o", output, testing_support::kSourceDir + "/examples/bull1.pcb"};
  testing_support::inject({swapCase.call, "/bull1.txt", 1, "error=" + std::to_string(swapCase.errorCode)}, options);

  const auto result = testing_support::runProgram(QUELLOX_VIEW_FAULTS_BINARY, options);

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "quellox-view: " + output + ": " + swapCase.words + "\n");
  if (swapCase.outputExisted) {
    EXPECT_EQ(readFile(output), kOldOutput);
    EXPECT_EQ(namesIn(directory), std::vector<std::string>{"bull1.txt"});
  } else {
    EXPECT_EQ(namesIn(directory), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(OfAnExport, WindowsFailedSwaps, testing::ValuesIn(kSwapCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
