#include "support/run_program.h"

#include <windows.h>
#include <psapi.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wide_text.h"
#include "support/process_start_win32.h"

namespace testing_support {

namespace {

constexpr UINT kEndedAsHung = 0xFFFF;

// The tests' texts are UTF-8, as on POSIX; the program gets them as the
// system passes a command line, in UTF-16.
std::wstring wide(const std::string& text) { return platform::win32::wideFromUtf8(text); }

std::wstring fullPathOf(const std::string& program) {
  const std::wstring name = wide(program);
  std::wstring full(MAX_PATH * 4, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    throw std::runtime_error("cannot find " + program);
  }
  full.resize(length);
  return full;
}

// The program cuts its own command line by the DOS rule, so the arguments
// are joined with single blanks as a DOS shell passed them, unquoted.
std::wstring commandLineFor(const std::string& program, const std::vector<std::string>& arguments) {
  std::wstring line = L"\"" + fullPathOf(program) + L"\"";
  for (const auto& argument : arguments) {
    line += L" " + wide(argument);
  }
  return line;
}

// The test's own environment with the additions, as CreateProcessW takes it.
std::wstring environmentBlockWith(const std::vector<std::string>& additions) {
  std::wstring block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    block += entry;
    block += L'\0';
  }
  ::FreeEnvironmentStringsW(strings);
  for (const auto& addition : additions) {
    block += wide(addition);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// The writing end goes to the program; the reading end stays here alone.
Pipe inheritablePipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  Pipe pipe;
  if (!::CreatePipe(&pipe.read, &pipe.write, &inheritable, 0) ||
      !::SetHandleInformation(pipe.read, HANDLE_FLAG_INHERIT, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  return pipe;
}

HANDLE inheritableNul() {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0,
                       nullptr);
}

void drain(HANDLE pipe, std::string& sink) {
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    sink.append(buffer, got);
  }
  ::CloseHandle(pipe);
}

void refuseWhatWindowsCannotDo(const RunOptions& options) {
  // The file-size, open-file and process limits are POSIX resource limits;
  // a job object limits none of them as they do.
  if (options.fileSizeLimit || options.openFilesLimit || options.processesLimit || options.whenStopped) {
    throw std::invalid_argument("Windows has no file-size, open-file or process limit of a process, nor stopping it");
  }
  if (!options.standardInputFile.empty() || !options.standardErrorFile.empty()) {
    throw std::invalid_argument("standard input or error on a file is not made for Windows runs");
  }
}

}  // namespace

RunResult runProgram(const std::string& program, const RunOptions& options) {
  refuseWhatWindowsCannotDo(options);
  Pipe out = inheritablePipe();
  Pipe err = inheritablePipe();
  const HANDLE input = inheritableNul();

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = options.closeStandardInput ? nullptr : input;
  startup.hStdOutput = options.closeStandardOutput ? nullptr : out.write;
  startup.hStdError = options.closeStandardError ? nullptr : err.write;

  std::wstring commandLine = commandLineFor(program, options.arguments);
  std::wstring environment = environmentBlockWith(options.environment);
  const std::wstring directory = wide(options.workingDirectory);
  PROCESS_INFORMATION started{};
  const BOOL created = createProcessPatiently([&] {
    return ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                            environment.data(), directory.empty() ? nullptr : directory.c_str(), &startup,
                            &started);
  });
  const DWORD createError = created ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(out.write);
  ::CloseHandle(err.write);
  ::CloseHandle(input);
  if (!created) {
    ::CloseHandle(out.read);
    ::CloseHandle(err.read);
    throw std::runtime_error("CreateProcessW failed for " + program + " with error " +
                             std::to_string(createError));
  }
  ::CloseHandle(started.hThread);

  RunResult result;
  std::thread errorReader(drain, err.read, std::ref(result.standardError));
  std::thread outputReader(drain, out.read, std::ref(result.standardOutput));
  // A run that hangs is ended, so that the fault fails the test instead of
  // holding up the suite.
  const DWORD patience = options.hangSeconds > 0 ? options.hangSeconds * 1000 : INFINITE;
  const bool ended = ::WaitForSingleObject(started.hProcess, patience) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(started.hProcess, kEndedAsHung);
    ::WaitForSingleObject(started.hProcess, INFINITE);
  }
  outputReader.join();
  errorReader.join();
  DWORD exitCode = 0;
  ::GetExitCodeProcess(started.hProcess, &exitCode);
  PROCESS_MEMORY_COUNTERS memory{};
  if (::K32GetProcessMemoryInfo(started.hProcess, &memory, sizeof memory)) {
    result.peakMemoryKiB = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  ::CloseHandle(started.hProcess);
  result.exitCode = ended ? static_cast<int>(exitCode) : -1;
  return result;
}

}  // namespace testing_support
