// Every failure that the file operations can meet, at every place in the run
// where it can happen, and what each leaves: the exit code, the report alone
// on standard output, the console's last line, the inputs unchanged, and a
// bulletin that is either untouched or exactly the blocks handed over.
#include <cerrno>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_cases.h"
#include "injected_fault.h"
#include "support/bulletin_layout.h"
#include "support/conference.h"
#include "support/manual.h"
#include "support/programs.h"

namespace {

using testing_support::addCases;
using testing_support::afterUserLines;
using testing_support::Conference;
using testing_support::Fault;
using testing_support::FaultCase;
using testing_support::kBlock;
using testing_support::kBlocksBeforeTheClose;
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

Fault failsWith(const std::string& name, int errorCode, int errorNumber) {
  return {name, "errno=" + std::to_string(errorCode), errorNumber};
}

const std::vector<Fault> kOpenFaults{
    failsWith("ENOENT", ENOENT, 2),     failsWith("ENOTDIR", ENOTDIR, 3), failsWith("ENAMETOOLONG", ENAMETOOLONG, 3),
    failsWith("ELOOP", ELOOP, 3),       failsWith("EMFILE", EMFILE, 4),   failsWith("ENFILE", ENFILE, 4),
    failsWith("EACCES", EACCES, 5),     failsWith("EPERM", EPERM, 5),     failsWith("EISDIR", EISDIR, 5),
    failsWith("ETXTBSY", ETXTBSY, 5),   failsWith("EBUSY", EBUSY, 5),     failsWith("EROFS", EROFS, 150),
    failsWith("ENXIO", ENXIO, 152),     failsWith("ENODEV", ENODEV, 152), failsWith("EIO", EIO, 160),
    failsWith("EOVERFLOW", EOVERFLOW, 162),
};

// Creating a file can also meet a full disk or quota; a create that finds
// no such file can only have missed a directory.
const std::vector<Fault> kCreateFaults = [] {
  auto faults = kOpenFaults;
  std::erase_if(faults, [](const Fault& fault) { return fault.name == "ENOENT"; });
  faults.push_back(failsWith("ENOENT", ENOENT, 3));
  faults.push_back(failsWith("ENOSPC", ENOSPC, 101));
  faults.push_back(failsWith("EDQUOT", EDQUOT, 101));
  return faults;
}();

const std::vector<Fault> kStatusFaults{failsWith("EIO", EIO, 154), failsWith("EOVERFLOW", EOVERFLOW, 162)};

const std::vector<Fault> kReadFaults{
    failsWith("EIO", EIO, 154),
    failsWith("ESPIPE", ESPIPE, 156),
    failsWith("ENXIO", ENXIO, 152),
    failsWith("EINVAL", EINVAL, 162),
    {"EndOfFile", "nothing", 100},
};

const std::vector<Fault> kTruncateFaults{
    failsWith("EIO", EIO, 160),   failsWith("EROFS", EROFS, 150),   failsWith("EPERM", EPERM, 5),
    failsWith("EACCES", EACCES, 5), failsWith("ETXTBSY", ETXTBSY, 5), failsWith("EFBIG", EFBIG, 101),
    failsWith("EINVAL", EINVAL, 162),
};

const std::vector<Fault> kWriteFaults{
    failsWith("ENOSPC", ENOSPC, 101), failsWith("EDQUOT", EDQUOT, 101), failsWith("EFBIG", EFBIG, 101),
    failsWith("EIO", EIO, 160),       failsWith("EROFS", EROFS, 150),   failsWith("ENXIO", ENXIO, 152),
    failsWith("ENODEV", ENODEV, 152), failsWith("EPIPE", EPIPE, 162),   failsWith("EINVAL", EINVAL, 162),
    {"NothingTaken", "nothing", 101},
};

const std::vector<Fault> kCloseFaults{failsWith("EIO", EIO, 160), failsWith("ENOSPC", ENOSPC, 101),
                                      failsWith("EDQUOT", EDQUOT, 101)};

// What a retry or a second call makes good: the run succeeds.
const std::vector<Fault> kPassingFaults{{"EINTR", "eintr", 0}, {"Short", "short", 0}};

Place beforeTheBulletin(const std::string& name, const std::string& call, const std::string& path, CheckPlace check) {
  return {name, {call, path, 1, ""}, check, Stage::openFiles};
}

// A hand-over of block `nth`, at the write operation that filled it.
Place bulletinWrite(const std::string& name, int nth, CheckPlace check, Stage stage) {
  return {name, {"write", kBulletinFile, nth, ""}, check, stage, static_cast<std::size_t>(nth - 1) * kBlock};
}

// Record k is the (k + 2)th read: openFiles reads record 0 first. Before it,
// k lines follow the 460-byte header.
Place listingRead(int record) {
  const std::size_t written = afterUserLines(static_cast<std::size_t>(record));
  return {"ReadRecord" + std::to_string(record),
          {"pread", kConferenceUserFile, record + 2, ""},
          CheckPlace::readListedRecord,
          Stage::users,
          wholeBlocksOf(written)};
}

// The size test after record k is the (k + 2)th status call on users.cnf:
// the first comes with the open.
Place sizeTest(int record) {
  const std::size_t written = afterUserLines(static_cast<std::size_t>(record) + 1);
  return {"SizeTestAfterRecord" + std::to_string(record),
          {"fstat", kConferenceUserFile, record + 2, ""},
          CheckPlace::testEndOfUserFile,
          Stage::users,
          wholeBlocksOf(written)};
}

std::vector<FaultCase> allCases() {
  std::vector<FaultCase> cases;
  addCases(cases,
           {beforeTheBulletin("OpenUsersCnf", "open", kConferenceUserFile, CheckPlace::openConferenceUserFile),
            beforeTheBulletin("OpenUsersDat", "open", kMainUserFile, CheckPlace::openMainUserFile)},
           kOpenFaults);
  const Place createBulletin = beforeTheBulletin("CreateBulletin", "open", kBulletinFile, CheckPlace::createBulletin);
  addCases(cases, {createBulletin}, kCreateFaults);
  addCases(cases,
           {beforeTheBulletin("StatusOfUsersCnf", "fstat", kConferenceUserFile, CheckPlace::openConferenceUserFile),
            beforeTheBulletin("StatusOfUsersDat", "fstat", kMainUserFile, CheckPlace::openMainUserFile),
            beforeTheBulletin("StatusOfBulletin", "fstat", kBulletinFile, CheckPlace::createBulletin), sizeTest(0),
            sizeTest(kUsers - 1)},
           kStatusFaults);
  const Place firstRead = beforeTheBulletin("FirstRead", "pread", kConferenceUserFile, CheckPlace::readFirstRecord);
  addCases(cases, {firstRead, listingRead(0), listingRead(4), listingRead(kUsers - 1)}, kReadFaults);
  addCases(cases, {beforeTheBulletin("TruncateBulletin", "ftruncate", kBulletinFile, CheckPlace::createBulletin)},
           kTruncateFaults);
  // The block ends at byte 128 n - 1: in the header's second line, in its
  // column titles; in user line 0's fill before Month_Files, in user line
  // 8's location; in the footer's first line, in its last 51 spaces; the
  // last bytes go at the close.
  const std::vector<Place> handOvers{
      bulletinWrite("HeaderFirstBlock", 1, CheckPlace::writeHeaderUpper, Stage::header),
      bulletinWrite("HeaderLastBlock", 3, CheckPlace::writeColumnTitles, Stage::header),
      bulletinWrite("UsersFirstBlock", 4, CheckPlace::writeNumberFill, Stage::users),
      bulletinWrite("UsersLastBlock", 9, CheckPlace::writeText, Stage::users),
      bulletinWrite("FooterFirstBlock", 10, CheckPlace::writeFooterTop, Stage::footer),
      bulletinWrite("FooterLastBlock", 13, CheckPlace::writeLastTrailingSpaces, Stage::footer),
      bulletinWrite("CloseHandOver", 14, CheckPlace::closeBulletin, Stage::footer)};
  addCases(cases, handOvers, kWriteFaults);
  const Place close{"Close", {"close", kBulletinFile, 1, ""}, CheckPlace::closeBulletin, Stage::footer, kWholeBulletin};
  addCases(cases, {close}, kCloseFaults);

  addCases(cases, {firstRead, listingRead(0), listingRead(kUsers - 1)}, kPassingFaults);
  addCases(cases, {handOvers.front(), handOvers[3], handOvers.back()}, kPassingFaults);
  addCases(cases, {close}, {{"EINTR", "eintr", 0}});
  return cases;
}

class InjectedFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFaults, EndTheRunWithTheirNumberAndLoseNothing) {
  QUELLOX_NEEDS_MAN();
  testing_support::expectTheRunLosesNothing(testing_support::kQuellox, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, InjectedFaults, testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.place.name + "_" + info.param.fault.name; });

// The places above count on these writes.
TEST(InjectedFaults, AFaultlessRunHandsTheBulletinOverInWholeBlocksAndTheRestAtTheClose) {
  const Conference conference(testing_support::numberedUsers(kUsers));
  RunOptions options;
  const std::string log = conference.directory() / "writes.log";
  testing_support::logWrites(kBulletinFile, log, options);
  ASSERT_EQ(conference.run(options).exitCode, 0);
  std::vector<std::size_t> expected(kBlocksBeforeTheClose, kBlock);
  expected.push_back(kWholeBulletin - kBlocksBeforeTheClose * kBlock);
  EXPECT_EQ(testing_support::loggedWrites(log), expected);
  EXPECT_EQ(readFile(conference.bulletin()).size(), kWholeBulletin);
}

}  // namespace
