#include "platform/child_process.h"

#include <windows.h>

#include <array>
#include <cstddef>

#include "platform/win32/error_numbers.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr DWORD kReadPiece = 4096;
constexpr std::string_view kProgramSuffix = ".exe";

class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }
  HANDLE get() const { return handle_; }
  HANDLE* put() { return &handle_; }
  void close() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle_);
    }
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

// One argument as CommandLineToArgvW cuts it back out: in quotes when it
// holds a blank or a quote, a quote and the backslashes before one escaped.
void appendQuoted(std::wstring_view argument, std::wstring& line) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t character : argument) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(character == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += character;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::string readToEnd(HANDLE pipe) {
  std::string text;
  std::array<char, kReadPiece> piece{};
  DWORD count = 0;
  while (::ReadFile(pipe, piece.data(), kReadPiece, &count, nullptr) && count > 0) {
    text.append(piece.data(), count);
  }
  return text;
}

}  // namespace

Result<ChildEnd> runChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  OwnedHandle reading;
  OwnedHandle writing;
  if (!::CreatePipe(reading.put(), writing.put(), &inherited, 0) ||
      !::SetHandleInformation(reading.get(), HANDLE_FLAG_INHERIT, 0)) {
    return win32::lastFailure();
  }
  OwnedHandle nothing(
      ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
  if (nothing.get() == INVALID_HANDLE_VALUE) {
    return win32::lastFailure();
  }
  std::wstring line;
  appendQuoted(win32::wideFromUtf8(program), line);
  for (const std::string& argument : arguments) {
    line += L' ';
    appendQuoted(win32::wideFromUtf8(argument), line);
  }
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nothing.get();
  start.hStdOutput = writing.get();
  start.hStdError = writing.get();
  PROCESS_INFORMATION child{};
  // No application name: the system looks a bare name up as a command does.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child)) {
    return win32::lastFailure();
  }
  OwnedHandle process(child.hProcess);
  OwnedHandle thread(child.hThread);
  // Only the child holds the writing end now, so its end is the pipe's.
  writing.close();
  ChildEnd end;
  end.output = readToEnd(reading.get());
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  end.exitCode = static_cast<int>(code);
  return end;
}

std::string ownProgramDirectory() {
  std::array<wchar_t, MAX_PATH * 4> path{};
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) {
    return {};
  }
  const std::string file = win32::utf8FromWide(std::wstring_view(path.data(), length));
  return file.substr(0, file.find_last_of("\\/"));
}

std::string programFileName(std::string_view name) { return std::string(name) + std::string(kProgramSuffix); }

bool isRunnableFile(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(win32::wideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Result<void> makeDirectories(const std::string& path) {
  for (std::size_t end = path.find_first_of("\\/", 1);; end = path.find_first_of("\\/", end + 1)) {
    const std::string part = path.substr(0, end);
    const bool drive = part.size() == 2 && part[1] == ':';
    if (!drive && !::CreateDirectoryW(win32::wideFromUtf8(part).c_str(), nullptr)) {
      const DWORD error = ::GetLastError();
      const DWORD attributes = ::GetFileAttributesW(win32::wideFromUtf8(part).c_str());
      if (error != ERROR_ALREADY_EXISTS ||
          (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
        return win32::failureOf(error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
      }
    }
    if (end == std::string::npos) {
      return {};
    }
  }
}

}  // namespace platform
