// Windows's own failures, each from a real call that fails under the run:
// the run stops with the DOS number that the system's error code stands for
// (a code that none stands for is 162), and the failure harms nothing. A
// missing file or directory, a read-only file, a bulletin held by another
// program and a full disk are tested the same way in file_errors_test.cpp,
// held_bulletin_win32_test.cpp and disk_full_win32_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/conference.h"
#include "support/manual.h"

namespace {

using testing_support::Conference;
using testing_support::readFile;
using testing_support::reportInManual;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::writeFile;

const std::string kOldBulletin = "yesterday's bulletin";
// Longer than a component of a name may be (255).
constexpr std::size_t kTooLongComponent = 300;

std::wstring wide(const std::string& text) { return {text.begin(), text.end()}; }

/// What another program holds while the run goes on; let go at its end.
using Hold = std::shared_ptr<void>;

Hold holding(HANDLE handle, const std::string& what) {
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot hold " + what + ": system error " + std::to_string(::GetLastError()));
  }
  return Hold(handle, &::CloseHandle);
}

/// users.cnf open in another program that lets no one else open it.
Hold heldExclusively(const std::string& path) {
  return holding(::CreateFileW(wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr),
                 path);
}

/// A named pipe whose only instance is taken, so that opening it is
/// ERROR_PIPE_BUSY, a code that no DOS number stands for.
struct BusyPipe {
  std::string name = "\\\\.\\pipe\\quellox-busy-" + std::to_string(::GetCurrentProcessId());
  Hold server =
      holding(::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr), name);
  Hold client = holding(::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), name);
};

std::vector<std::string> listing(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// A failure before the bulletin is touched: the report alone on standard
/// output; the inputs, the old bulletin and the directory's listing as they
/// were.
struct SystemFailure {
  std::string what;
  // Makes the call fail; what it returns is held until the run has ended.
  std::function<Hold(Conference&, RunOptions&)> arrange;
  int errorNumber;
  CheckPlace place;
};

void PrintTo(const SystemFailure& failure, std::ostream* out) { *out << failure.what; }

class SystemFailureBeforeTheBulletin : public testing::TestWithParam<SystemFailure> {};

TEST_P(SystemFailureBeforeTheBulletin, StopsWithItsDosNumberAndHarmsNothing) {
  Conference conference;
  writeFile(conference.bulletin(), kOldBulletin);
  RunOptions options;
  const std::vector<std::string> before = listing(conference.directory().path());
  RunResult result;
  {
    const Hold held = GetParam().arrange(conference, options);
    result = conference.run(options);
  }
  EXPECT_EQ(result.exitCode, GetParam().errorNumber);
  EXPECT_EQ(result.standardOutput, reportInManual(GetParam().errorNumber, GetParam().place));
  EXPECT_TRUE(conference.inputsUnchanged());
  EXPECT_EQ(readFile(conference.bulletin()), kOldBulletin);
  EXPECT_EQ(listing(conference.directory().path()), before);
}

Hold nothingHeld() { return nullptr; }

std::vector<std::string> withConfPath(const Conference& c, const std::string& confPath) {
  return {"c", confPath, c.dataPath(), c.bulletin()};
}

INSTANTIATE_TEST_SUITE_P(
    Calls, SystemFailureBeforeTheBulletin,
    testing::Values(
        SystemFailure{"UsersCnfHeldByAnotherProgram",
                      [](Conference& c, RunOptions&) { return heldExclusively(c.conferenceUserFile()); }, 5,
                      CheckPlace::openConferenceUserFile},
        SystemFailure{"ConfPathWithACharacterNoNameMayHave",
                      [](Conference& c, RunOptions& o) {
                        o.arguments = withConfPath(c, c.directory() / "co<nf");
                        return nothingHeld();
                      },
                      3, CheckPlace::openConferenceUserFile},
        SystemFailure{"ConfPathWithAComponentTooLong",
                      [](Conference& c, RunOptions& o) {
                        o.arguments = withConfPath(c, c.directory() / std::string(kTooLongComponent, 'n'));
                        return nothingHeld();
                      },
                      3, CheckPlace::openConferenceUserFile},
        SystemFailure{"BulletinNameWithAWildcard",
                      [](Conference& c, RunOptions& o) {
                        o.arguments = {"c", c.confPath(), c.dataPath(), c.directory() / "bull?.pcb"};
                        return nothingHeld();
                      },
                      3, CheckPlace::createBulletin},
        SystemFailure{"BulletinOnABusyPipe",
                      [](Conference& c, RunOptions& o) -> Hold {
                        auto pipe = std::make_shared<BusyPipe>();
                        o.arguments = {"c", c.confPath(), c.dataPath(), pipe->name};
                        return pipe;
                      },
                      162, CheckPlace::createBulletin}),
    [](const auto& info) { return info.param.what; });

}  // namespace
