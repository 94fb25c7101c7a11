#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/checked_calls.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testing_support::readFile;
using testing_support::RunOptions;
using testing_support::TempDir;

const std::string kSample = testing_support::kSourceDir + "/examples/bull1.pcb";

RunOptions exportOf(const std::string& format, const std::string& output) {
  RunOptions options;
  options.arguments = {"-f", format, "-o", output, kSample};
  return options;
}

// The output replaces the named file only once complete, through a
// temporary file in the same directory that does not stay behind.
TEST(WindowsExport, ReplacesTheOutputOnceCompleteAndLeavesNothingElse) {
  const TempDir directory;
  const std::string output = directory / "bull1.ans";
  testing_support::writeFile(output, "old");
  RunOptions toStandardOutput;
  toStandardOutput.arguments = {"-f", "ansi", kSample};
  const auto expected = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
  ASSERT_EQ(expected.exitCode, 0);
  ASSERT_EQ(testing_support::runProgram(testing_support::kViewer, exportOf("ansi", output)).exitCode, 0);
  EXPECT_EQ(readFile(output), expected.standardOutput);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST(WindowsExport, AReadOnlyOutputIsNotReplaced) {
  const TempDir directory;
  const std::string output = directory / "bull1.txt";
  testing_support::writeFile(output, "kept");
  std::filesystem::permissions(output, std::filesystem::perms::owner_read);
  const auto result = testing_support::runProgram(testing_support::kViewer, exportOf("text", output));
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.standardError.find("bull1.txt"), std::string::npos) << result.standardError;
  EXPECT_EQ(readFile(output), "kept");
}

// The same directory's listing as before: the output's name alone.
void expectOnlyTheOutputIn(const TempDir& directory) {
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// A file that the user may not write is refused untouched, even where the
// directory would let it be replaced. Only another user's file is refused
// so, which a test as the one user of Wine's prefix cannot make: the
// refusal of the open for writing, the second open of the name after the
// look at its identity, is injected.
TEST(WindowsExport, AnOutputTheUserMayNotWriteIsNotReplaced) {
  const TempDir directory;
  const std::string output = directory / "bull1.txt";
  testing_support::writeFile(output, "kept");
  RunOptions options = exportOf("text", output);
  options.environment = {"QUELLOX_FAULT_CALL=CreateFileW", "QUELLOX_FAULT_PATH=/bull1.txt", "QUELLOX_FAULT_NTH=2",
                         "QUELLOX_FAULT_EFFECT=error=" + std::to_string(ERROR_ACCESS_DENIED)};
  const auto result = testing_support::runProgram(QUELLOX_VIEW_FAULTS_BINARY, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "quellox-view: " + output + ": Access denied\n");
  EXPECT_EQ(readFile(output), "kept");
  expectOnlyTheOutputIn(directory);
}

// A hidden system file stays one when an export replaces it.
TEST(WindowsExport, TheReplacedOutputsAttributesAreKept) {
  const TempDir directory;
  const std::string output = directory / "bull1.txt";
  testing_support::writeFile(output, "old");
  constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(::SetFileAttributesA(output.c_str(), kHiddenSystem));
  RunOptions toStandardOutput;
  toStandardOutput.arguments = {"-f", "text", kSample};
  const auto expected = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
  ASSERT_EQ(testing_support::runProgram(testing_support::kViewer, exportOf("text", output)).exitCode, 0);
  EXPECT_EQ(readFile(output), expected.standardOutput);
  EXPECT_EQ(::GetFileAttributesA(output.c_str()) & kHiddenSystem, kHiddenSystem);
  expectOnlyTheOutputIn(directory);
}

// The default title is the file's name without its directory, which
// Windows writes with backslashes after a drive.
TEST(WindowsExport, TheDefaultTitleIsTheNameWithoutItsWindowsDirectory) {
  std::string windowsPath = "Z:" + kSample;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  RunOptions options;
  options.arguments = {"-f", "html", windowsPath};
  const auto result = testing_support::runProgram(testing_support::kViewer, options);
  ASSERT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_NE(result.standardOutput.find("<title>bull1.pcb</title>"), std::string::npos);
}

// The Windows build leaves pictures out: a picture asked for is refused as
// a mistake of the command line, and no library is said to be missing.
TEST(WindowsExport, APictureIsRefusedAsNoPartOfThisBuild) {
  const TempDir directory;
  const std::string output = directory / "bull1.png";
  const auto result = testing_support::runProgram(testing_support::kViewer, exportOf("png", output));
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardError, "quellox-view: --format png: this build draws no pictures\n");
  EXPECT_FALSE(testing_support::fileExists(output));
}

// A directory below the test's, named by the case: long names in parts
// that each fit a directory entry, and a name outside the console's code
// page (the euro sign is in no DOS code page).
struct OutputDirectoryCase {
  const char* label;
  std::u8string part;
  int depth;
};

class WindowsExportInto : public testing::TestWithParam<OutputDirectoryCase> {};

std::filesystem::path extendedLength(const std::filesystem::path& path) { return L"\\\\?\\" + path.wstring(); }

std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string bytesOf(const std::filesystem::path& path) {
  std::ifstream in(extendedLength(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// By the system's own search: the C++ library's cannot list a directory
// in the extended-length form.
std::set<std::wstring> namesIn(const std::filesystem::path& directory) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW((extendedLength(directory) / L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    names.insert(entry.cFileName);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  names.erase(L".");
  names.erase(L"..");
  return names;
}

// The export replaces its output through a temporary file beside it, whose
// path the system must be handed in full and as it is.
TEST_P(WindowsExportInto, WritesTheOutputAndLeavesNothingElse) {
  const TempDir base;
  std::filesystem::path directory = std::filesystem::path(base.path());
  for (int level = 0; level < GetParam().depth; ++level) {
    directory /= GetParam().part;
  }
  std::filesystem::create_directories(extendedLength(directory));
  std::filesystem::copy_file(kSample, extendedLength(directory / "b.pcb"));
  RunOptions toStandardOutput;
  toStandardOutput.arguments = {"-f", "text", kSample};
  const auto expected = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
  ASSERT_EQ(expected.exitCode, 0);

  RunOptions options;
  options.arguments = {"-f", "text", "-o", utf8(directory / "b.txt"), utf8(directory / "b.pcb")};
  const auto result = testing_support::runProgram(testing_support::kViewer, options);
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(bytesOf(directory / "b.txt"), expected.standardOutput);
  EXPECT_EQ(namesIn(directory), (std::set<std::wstring>{L"b.pcb", L"b.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Directories, WindowsExportInto,
    testing::Values(OutputDirectoryCase{"LongerThanTheClassicLimit", std::u8string(150, u8'd'), 2},
                    OutputDirectoryCase{"FarLongerThanTheClassicLimit", std::u8string(200, u8'd'), 4},
                    OutputDirectoryCase{"OutsideTheConsolesCodePage", u8"Vorm\u20ac", 1}),
    [](const auto& info) { return std::string(info.param.label); });

// Wine's ReplaceFileW takes full paths only: an output named relatively
// is replaced all the same, export after export.
TEST(WindowsExport, ARelativeOutputIsReplacedExportAfterExport) {
  const TempDir directory;
  std::filesystem::copy_file(kSample, directory / "b.pcb");
  RunOptions toStandardOutput;
  toStandardOutput.arguments = {"-f", "text", kSample};
  const auto expected = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
  ASSERT_EQ(expected.exitCode, 0);
  RunOptions options;
  options.arguments = {"--format", "text", "-o", "r.txt", "b.pcb"};
  options.workingDirectory = directory.path();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const auto result = testing_support::runProgram(testing_support::kViewer, options);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(readFile(directory / "r.txt"), expected.standardOutput);
    EXPECT_EQ(namesIn(directory.path()), (std::set<std::wstring>{L"b.pcb", L"r.txt"}));
  }
}

// The viewer started on its own, to be ended from outside.
class StartedViewer {
 public:
  explicit StartedViewer(const std::vector<std::string>& arguments) {
    std::wstring commandLine = L"\"" + std::filesystem::path(testing_support::kViewer).wstring() + L"\"";
    for (const std::string& argument : arguments) {
      commandLine += L" \"" + std::filesystem::path(argument).wstring() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process_)) {
      throw std::runtime_error("CreateProcessW failed with error " + std::to_string(::GetLastError()));
    }
    ::CloseHandle(process_.hThread);
  }
  ~StartedViewer() {
    kill();
    ::CloseHandle(process_.hProcess);
  }
  StartedViewer(const StartedViewer&) = delete;
  StartedViewer& operator=(const StartedViewer&) = delete;

  // As the Task Manager or a shutdown ends it: no handler of its own runs.
  void kill() const {
    ::TerminateProcess(process_.hProcess, 1);
    ::WaitForSingleObject(process_.hProcess, INFINITE);
  }

 private:
  PROCESS_INFORMATION process_{};
};

// Its temporary file is marked for deletion until the swap, so an export
// killed half-way leaves the directory as it was.
TEST(WindowsExport, AKilledExportLeavesNothingBehind) {
  const TempDir directory;
  const std::string output = directory / "out.txt";
  testing_support::writeFile(output, "the old export");
  // A named pipe as the file exported: the viewer, its export begun, waits
  // on it for more.
  const std::string pipeName = "\\\\.\\pipe\\quellox-export-" + std::to_string(::GetCurrentProcessId());
  const HANDLE pipe = ::CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                         64 * 1024, 64 * 1024, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  {
    const StartedViewer viewer({"--format", "text", "-o", output, pipeName});
    ASSERT_TRUE(::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED);
    const std::string line = "@X1Fhello\r\n";
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr));
    // The temporary file appears beside the output once the export has begun.
    for (int patience = 0; namesIn(directory.path()).size() < 2; ++patience) {
      ASSERT_LT(patience, 3000) << "the viewer never began its export";
      ::Sleep(10);
    }
    viewer.kill();
  }
  ::CloseHandle(pipe);
  EXPECT_EQ(namesIn(directory.path()), std::set<std::wstring>{L"out.txt"});
  EXPECT_EQ(readFile(output), "the old export");
}

// A device is written directly: nothing is made beside it, in the
// working directory or anywhere that its name could lead.
TEST(WindowsExport, TheNullDeviceIsWrittenDirectly) {
  const TempDir directory;
  for (const std::string& output : {std::string("NUL"), std::string("nul"), directory / "NUL"}) {
    SCOPED_TRACE(output);
    RunOptions options = exportOf("text", output);
    options.workingDirectory = directory.path();
    const auto result = testing_support::runProgram(testing_support::kViewer, options);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
  }
}

// The file being exported is not its own output, by any spelling or link:
// refused, the file and its directory as they were.
TEST(WindowsExport, TheInputAsOutputIsRefused) {
  const TempDir directory;
  const std::string input = directory / "bull1.pcb";
  testing_support::writeFile(input, readFile(kSample));
  testing_support::makeHardLink(input, directory / "link.pcb");
  for (const std::string& output : {input, directory / "BULL1.PCB", directory / "link.pcb"}) {
    SCOPED_TRACE(output);
    RunOptions options;
    options.arguments = {"-f", "text", "-o", output, input};
    const auto result = testing_support::runProgram(testing_support::kViewer, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "quellox-view: " + output + ": input file is output file\n");
    EXPECT_EQ(readFile(input), readFile(kSample));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory.path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 2);
  }
}

// A named pipe that hands the bytes to its first client and closes: a file
// that can be read but once, as a FIFO is on POSIX.
class OneReadPipe {
 public:
  explicit OneReadPipe(std::string bytes)
      : name_("\\\\.\\pipe\\quellox-strict-" + std::to_string(::GetCurrentProcessId()) + "-" +
              std::to_string(++made_)),
        pipe_(::CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, kPipeSize,
                                 kPipeSize, 0, nullptr)),
        server_([this, bytes = std::move(bytes)] { serve(bytes); }) {}
  ~OneReadPipe() {
    // A run that never opened it lets the server go all the same.
    const HANDLE client = served_ ? INVALID_HANDLE_VALUE
                                  : ::CreateFileA(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    server_.join();
    if (client != INVALID_HANDLE_VALUE) {
      ::CloseHandle(client);
    }
  }
  OneReadPipe(const OneReadPipe&) = delete;
  OneReadPipe& operator=(const OneReadPipe&) = delete;

  const std::string& name() const { return name_; }

 private:
  static constexpr DWORD kPipeSize = 64 * 1024;

  // The client reads what is left after the close, then finds the pipe's end.
  void serve(std::string_view bytes) {
    if (::ConnectNamedPipe(pipe_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
      served_ = true;
      DWORD written = 0;
      ::WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    ::CloseHandle(pipe_);
  }

  static inline int made_ = 0;
  std::string name_;
  HANDLE pipe_;
  std::atomic<bool> served_ = false;
  std::thread server_;
};

// The scratch files in the user's temporary folder, where a strict export
// to standard output holds its bytes back.
std::set<std::wstring> scratchFiles() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  folder.resize(::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()));
  std::set<std::wstring> names;
  for (const std::wstring& name : namesIn(folder)) {
    if (name.starts_with(L"qxv")) {
      names.insert(name);
    }
  }
  return names;
}

// A strict export reads its file once: a named pipe, which can be read but
// once, is taken whole and exported as the same bytes by name are. A
// changed cell, known only once the file is read, leaves the old output
// and standard output as they were, and nothing in the temporary folder.
TEST(WindowsExport, AStrictExportReadsItsFileOnceAndHoldsItsBytesBack) {
  const TempDir directory;
  const std::string output = directory / "out.txt";
  const std::set<std::wstring> scratchBefore = scratchFiles();
  for (const std::string& format : {std::string("text"), std::string("wwiv")}) {
    SCOPED_TRACE(format);
    RunOptions byName;
    byName.arguments = {"-f", format, kSample};
    const auto expected = testing_support::runProgram(testing_support::kViewer, byName);
    ASSERT_EQ(expected.exitCode, 0);
    testing_support::writeFile(output, "the old export");
    {
      const OneReadPipe pipe(readFile(kSample));
      RunOptions toFile;
      toFile.arguments = {"--strict", "-f", format, "--from", "pcb", "-o", output, pipe.name()};
      const auto result = testing_support::runProgram(testing_support::kViewer, toFile);
      EXPECT_EQ(result.exitCode, 0) << result.standardError;
      EXPECT_EQ(readFile(output), expected.standardOutput);
    }
    {
      const OneReadPipe pipe(readFile(kSample));
      RunOptions toStandardOutput;
      toStandardOutput.arguments = {"--strict", "-f", format, "--from", "pcb", pipe.name()};
      const auto result = testing_support::runProgram(testing_support::kViewer, toStandardOutput);
      EXPECT_EQ(result.exitCode, 0) << result.standardError;
      EXPECT_EQ(result.standardOutput, expected.standardOutput);
    }
  }
  testing_support::writeFile(output, "the old export");
  for (const std::vector<std::string>& toOutput : std::vector<std::vector<std::string>>{{"-o", output}, {}}) {
    const OneReadPipe pipe(readFile(kSample));  // Ctrl-A's own byte in its footer
    RunOptions options;
    options.arguments = {"--strict", "-f", "ctrla", "--from", "pcb"};
    options.arguments.insert(options.arguments.end(), toOutput.begin(), toOutput.end());
    options.arguments.push_back(pipe.name());
    const auto result = testing_support::runProgram(testing_support::kViewer, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.standardError.find("1 cell changed by --format ctrla"), std::string::npos)
        << result.standardError;
    EXPECT_EQ(result.standardOutput, "");
  }
  EXPECT_EQ(readFile(output), "the old export");
  EXPECT_EQ(namesIn(directory.path()), std::set<std::wstring>{L"out.txt"});
  EXPECT_EQ(scratchFiles(), scratchBefore);
}

// The caller's name in a message shows its control characters escaped, so
// that the console is told nothing by it.
TEST(WindowsViewer, ControlCharactersInANameAreEscapedInItsErrorLine) {
  RunOptions options;
  options.arguments = {"x\x1b]0;PWNED\x07.pcb"};
  const auto result = testing_support::runProgram(testing_support::kViewer, options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.standardError.starts_with("quellox-view: x\\033]0;PWNED\\007.pcb: ")) << result.standardError;
  EXPECT_EQ(result.standardError.find('\x1b'), std::string::npos);
}

}  // namespace
