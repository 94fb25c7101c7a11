#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/conference.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::writeFile;

const std::string kOldBulletin = "yesterday's bulletin";

/// The bulletin held by another program while the run starts: open for
/// writing (as a second run would hold it), or locked through a handle that
/// only reads.
struct Holder {
  const char* name;
  DWORD access;
  bool locked;
};

void PrintTo(const Holder& holder, std::ostream* out) { *out << holder.name; }

class HeldBulletin : public testing::TestWithParam<Holder> {};

TEST_P(HeldBulletin, IsRefusedWith5AndLeftAsItWas) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  const std::string bulletin = conference.bulletin();
  const std::wstring name(bulletin.begin(), bulletin.end());
  const HANDLE held = ::CreateFileW(name.c_str(), GetParam().access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  OVERLAPPED start{};
  if (GetParam().locked) {
    ASSERT_TRUE(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &start));
  }
  const auto result = conference.run();
  if (GetParam().locked) {
    ::UnlockFileEx(held, 0, MAXDWORD, MAXDWORD, &start);
  }
  ::CloseHandle(held);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_TRUE(testing_support::isRuntimeErrorReport(result.standardOutput, 5)) << result.standardOutput;
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldBulletin,
                         testing::Values(Holder{"OpenForWriting", GENERIC_READ | GENERIC_WRITE, false},
                                         Holder{"LockedWhileRead", GENERIC_READ, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
