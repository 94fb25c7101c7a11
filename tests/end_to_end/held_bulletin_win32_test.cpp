#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/checked_calls.h"
#include "support/conference.h"
#include "support/programs.h"
#include "support/run_program.h"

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

// The companions keep to the same lock on the file they replace: refused,
// and the file and its directory left as they were.
TEST_P(HeldBulletin, IsLeftAloneByTheCompanionsToo) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  const std::string bulletin = conference.bulletin();
  const std::string display = conference.directory() / "in.pcb";
  writeFile(display, "@X1Fhello\r\n");
  const std::wstring name(bulletin.begin(), bulletin.end());
  const HANDLE held = ::CreateFileW(name.c_str(), GetParam().access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  OVERLAPPED start{};
  if (GetParam().locked) {
    ASSERT_TRUE(::LockFileEx(held, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &start));
  }
  testing_support::RunOptions top;
  top.arguments = {"c", conference.confPath(), conference.dataPath(), bulletin};
  const auto topResult = testing_support::runProgram(testing_support::kQuelloxTop, top);
  testing_support::RunOptions view;
  view.arguments = {"--format", "text", "-o", bulletin, display};
  const auto viewResult = testing_support::runProgram(testing_support::kViewer, view);
  if (GetParam().locked) {
    ::UnlockFileEx(held, 0, MAXDWORD, MAXDWORD, &start);
  }
  ::CloseHandle(held);
  EXPECT_EQ(topResult.exitCode, 5);
  EXPECT_TRUE(testing_support::isRuntimeErrorReport(topResult.standardOutput, 5)) << topResult.standardOutput;
  EXPECT_EQ(viewResult.exitCode, 1);
  EXPECT_TRUE(viewResult.standardError.starts_with("quellox-view: " + bulletin + ": ")) << viewResult.standardError;
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(conference.directory().path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 4U);  // conf, data, bull.pcb and in.pcb
  EXPECT_TRUE(conference.inputsUnchanged());
}

INSTANTIATE_TEST_SUITE_P(Holders, HeldBulletin,
                         testing::Values(Holder{"OpenForWriting", GENERIC_READ | GENERIC_WRITE, false},
                                         Holder{"LockedWhileRead", GENERIC_READ, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
