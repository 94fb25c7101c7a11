#include "records/bulletin_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "captured_bulletin.h"
#include "state/program_state.h"
#include "support/temp_dir.h"

namespace {

using testing_support::captureWriteOperations;
using testing_support::readFile;
using testing_support::TempDir;

std::uintmax_t sizeOf(const std::string& path) { return std::filesystem::file_size(path); }

TEST(BulletinWriter, ADiskFileReceivesWholeBlocksAndTheRestAtTheClose) {
  const TempDir directory;
  const std::string path = directory / "bull.pcb";
  Bulletin bulletin;
  ASSERT_EQ(bulletin.create(path, {}).errorNumber(), platform::kNoError);
  std::string written;
  const std::vector<std::string> operations{std::string(127, 'a'), "b", "\r\n", std::string(300, 'c'), "d"};
  const std::vector<std::uintmax_t> sizesAfter{0, 128, 128, 384, 384};
  for (std::size_t i = 0; i < operations.size(); ++i) {
    ASSERT_EQ(bulletin.write({operations[i]}).errorNumber(), platform::kNoError);
    written += operations[i];
    EXPECT_EQ(sizeOf(path), sizesAfter[i]) << "after operation " << i;
  }
  ASSERT_EQ(bulletin.close().errorNumber(), platform::kNoError);
  EXPECT_EQ(readFile(path), written);
}

TEST(BulletinWriter, AnOperationsItemsGoInOrderAcrossBlockBoundaries) {
  const TempDir directory;
  const std::string path = directory / "bull.pcb";
  Bulletin bulletin;
  ASSERT_EQ(bulletin.create(path, {}).errorNumber(), platform::kNoError);
  ASSERT_EQ(bulletin.write({std::string(100, 'x'), std::string(50, 'y'), "", "z"}).errorNumber(), platform::kNoError);
  EXPECT_EQ(sizeOf(path), 128U);
  ASSERT_EQ(bulletin.close().errorNumber(), platform::kNoError);
  EXPECT_EQ(readFile(path), std::string(100, 'x') + std::string(50, 'y') + "z");
}

TEST(BulletinWriter, RunsOfOneByteOperationsFillADiskFilesBlocksAsSingleOnesWould) {
  const TempDir directory;
  const std::string path = directory / "bull.pcb";
  Bulletin bulletin;
  ASSERT_EQ(bulletin.create(path, {}).errorNumber(), platform::kNoError);
  ASSERT_EQ(bulletin.write({std::string(120, 'a')}).errorNumber(), platform::kNoError);
  ASSERT_EQ(bulletin.writeEach(' ', 8).errorNumber(), platform::kNoError);
  EXPECT_EQ(sizeOf(path), 128U);  // full, so handed over at once
  ASSERT_EQ(bulletin.writeEach('\b', 300).errorNumber(), platform::kNoError);
  EXPECT_EQ(sizeOf(path), 384U);
  ASSERT_EQ(bulletin.writeEach(' ', 0).errorNumber(), platform::kNoError);
  ASSERT_EQ(bulletin.close().errorNumber(), platform::kNoError);
  EXPECT_EQ(readFile(path), std::string(120, 'a') + std::string(8, ' ') + std::string(300, '\b'));
}

TEST(BulletinWriter, ADeviceReceivesEveryWriteOperationAtItsEnd) {
  const std::string big(300, 'q');
  const auto operations = captureWriteOperations([&] {
    ASSERT_EQ(program.bulletin.write({"ab", "cd"}).errorNumber(), platform::kNoError);
    ASSERT_EQ(program.bulletin.write({big}).errorNumber(), platform::kNoError);
    ASSERT_EQ(program.bulletin.write({"\r\n"}).errorNumber(), platform::kNoError);
  });
  EXPECT_EQ(operations, (std::vector<std::string>{"abcd", big.substr(0, 128), big.substr(128, 128), big.substr(256),
                                                  "\r\n"}));
}

#ifndef _WIN32
// Windows has no device that is always full; its full disk is tested end to
// end (disk_full_win32_test.cpp).
TEST(BulletinWriter, ARefusedHandOverIsTheOperationsResult) {
  Bulletin full;
  ASSERT_EQ(full.create("/dev/full", {}).errorNumber(), platform::kNoError);
  EXPECT_EQ(full.write({"x"}).errorNumber(), platform::kDiskWriteError);
  EXPECT_EQ(full.writeEach(' ', 2).errorNumber(), platform::kDiskWriteError);
}
#endif

TEST(BulletinWriter, AnExistingFileIsCutToNothingAndANamedInputIsRefused) {
  const TempDir directory;
  const std::string input = directory / "users.cnf";
  testing_support::writeFile(input, std::string(1000, 'u'));
  platform::File opened;
  ASSERT_EQ(opened.openExisting(input).errorNumber(), platform::kNoError);

  Bulletin bulletin;
  EXPECT_EQ(bulletin.create(directory / "USERS.CNF", {&opened}).errorNumber(), platform::kAccessDenied);
  EXPECT_EQ(readFile(input), std::string(1000, 'u'));

  const std::string old = directory / "old.pcb";
  testing_support::writeFile(old, std::string(5000, 'o'));
  ASSERT_EQ(bulletin.create(old, {&opened}).errorNumber(), platform::kNoError);
  EXPECT_EQ(sizeOf(old), 0U);
}

}  // namespace
