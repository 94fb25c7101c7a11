#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::RunOptions;

// A small file system of its own (a tmpfs that the test run mounts), since
// Windows has no limit of a process's file size that a test could set. Its
// blocks are the memory pages of the machine.
const std::string kSmallDisk = QUELLOX_SMALL_DISK;
constexpr DWORD kBlock = 4096;

/// Fills the small disk with files of one block each, then removes as many
/// as are to be left free; the rest go at the end of the test.
class FilledDisk {
 public:
  explicit FilledDisk(int freeBlocks) {
    const std::string block(kBlock, 'f');
    while (true) {
      const std::string name = kSmallDisk + "\\filler" + std::to_string(fillers_.size());
      const HANDLE file = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        break;
      }
      DWORD put = 0;
      const BOOL written = ::WriteFile(file, block.data(), kBlock, &put, nullptr);
      ::CloseHandle(file);
      if (!written || put != kBlock) {
        ::DeleteFileA(name.c_str());
        break;
      }
      fillers_.push_back(name);
    }
    for (int i = 0; i < freeBlocks && !fillers_.empty(); ++i) {
      ::DeleteFileA(fillers_.back().c_str());
      fillers_.pop_back();
    }
  }
  ~FilledDisk() {
    for (const auto& name : fillers_) {
      ::DeleteFileA(name.c_str());
    }
  }
  FilledDisk(const FilledDisk&) = delete;
  FilledDisk& operator=(const FilledDisk&) = delete;

  static ULONGLONG freeBytes() {
    ULARGE_INTEGER available{};
    ::GetDiskFreeSpaceExA(kSmallDisk.c_str(), &available, nullptr, nullptr);
    return available.QuadPart;
  }

 private:
  std::vector<std::string> fillers_;
};

class DiskFull : public testing::TestWithParam<int> {};

TEST_P(DiskFull, StopsWith101AndKeepsWhatWasHandedOver) {
  const std::vector<fixtures::UserEntry> users(100, {"Sysop", "Anytown", 12, 3456, 78});
  Conference conference(users);
  const std::string bulletin = kSmallDisk + "\\bull.pcb";
  const FilledDisk disk(GetParam());
  ASSERT_EQ(FilledDisk::freeBytes(), ULONGLONG{kBlock} * static_cast<ULONGLONG>(GetParam()));
  RunOptions options;
  options.arguments = {"c", conference.confPath(), conference.dataPath(), bulletin};
  const auto result = conference.run(options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_TRUE(testing_support::isRuntimeErrorReport(result.standardOutput, 101)) << result.standardOutput;
  EXPECT_EQ(readFile(bulletin).size(), std::size_t{kBlock} * static_cast<std::size_t>(GetParam()));
  EXPECT_TRUE(conference.inputsUnchanged());
  ::DeleteFileA(bulletin.c_str());
}

// The bulletin of 100 users is 9260 bytes: nothing fits, one block, two.
INSTANTIATE_TEST_SUITE_P(FreeBlocks, DiskFull, testing::Values(0, 1, 2));

}  // namespace
