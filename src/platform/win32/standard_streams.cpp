#include "platform/standard_streams.h"

#include <windows.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "platform/host_files.h"
#include "platform/win32/console_text.h"
#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr int kDefaultWidth = 80;
constexpr int kDefaultHeight = 25;

HANDLE handleOf(StandardStream stream) { return reinterpret_cast<HANDLE>(host::standardHandle(stream)); }

bool isMissing(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

SMALL_RECT consoleWindow(StandardStream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handleOf(stream), &info)) {
    return SMALL_RECT{};
  }
  return info.srWindow;
}

// A console takes text through its own writer.
Result<Delivery> writeToConsole(HANDLE handle, std::string_view bytes) {
  if (const Result<void> written = win32::writeConsoleText(handle, bytes); !written) {
    return written.failure();
  }
  return Delivery::complete;
}

// Opened for its attributes alone, so that nobody's sharing is disturbed.
std::optional<FileIdentity> diskFileAtHostPath(const std::wstring& path) {
  const HANDLE named = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  const auto identity = win32::diskFileIdentityOf(named);
  ::CloseHandle(named);
  return identity;
}

// As the file system compares names.
bool equalsInAnyCase(std::wstring_view name, std::wstring_view other) {
  return ::CompareStringOrdinal(name.data(), static_cast<int>(name.size()), other.data(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

// What ends a directory's part of a name: a backslash, a slash, or the
// colon after a drive letter.
constexpr std::string_view kDirectoryEnds = "\\/:";

// A file's name in a directory ("" the current one), joined as the system
// joins them.
std::string nameIn(std::string_view directory, std::string_view fileName) {
  std::string name(directory);
  if (!name.empty() && kDirectoryEnds.find(name.back()) == std::string_view::npos) {
    name += '\\';
  }
  return name.append(fileName);
}

bool isBrokenPipe(DWORD error) { return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA; }

// A write that took no byte, which no error code tells.
constexpr DWORD kNothingWritten = ~DWORD{0};
constexpr std::string_view kNothingWrittenWords = "nothing written";

// How handing every byte to a file or pipe ended: ERROR_SUCCESS when all
// got there, else the error code or kNothingWritten. It builds no text, so
// that the console's writes to a log, which ignore a failure, never need
// the heap.
DWORD handOver(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
      return ::GetLastError();
    }
    if (put == 0) {
      return kNothingWritten;
    }
    bytes.remove_prefix(put);
  }
  return ERROR_SUCCESS;
}

}  // namespace

NativeHandle host::standardHandle(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return reinterpret_cast<NativeHandle>(::GetStdHandle(STD_INPUT_HANDLE));
    case StandardStream::output:
      return reinterpret_cast<NativeHandle>(::GetStdHandle(STD_OUTPUT_HANDLE));
    case StandardStream::error:
      return reinterpret_cast<NativeHandle>(::GetStdHandle(STD_ERROR_HANDLE));
  }
  return reinterpret_cast<NativeHandle>(nullptr);
}

// A process started without a stream has no handle for it.
Result<void> streamUsable(StandardStream stream) {
  if (isMissing(handleOf(stream))) {
    return win32::failureOf(ERROR_INVALID_HANDLE);
  }
  return {};
}

bool isTerminal(StandardStream stream) { return isConsole(handleOf(stream)); }

// Windows has no journal stream: a task's output is a file or a pipe.
bool isJournalStream(StandardStream) { return false; }

int terminalWidth(StandardStream stream) {
  const SMALL_RECT window = consoleWindow(stream);
  const int columns = window.Right - window.Left + 1;
  return window.Right > 0 ? columns : kDefaultWidth;
}

int terminalHeight(StandardStream stream) {
  const SMALL_RECT window = consoleWindow(stream);
  const int rows = window.Bottom - window.Top + 1;
  return window.Bottom > 0 ? rows : kDefaultHeight;
}

bool host::isOpenUnderName(NativeHandle handle, std::string_view fileName) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle);
  const DWORD needed = ::GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED);
  if (needed == 0) {
    return false;
  }
  std::wstring path(needed, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file, path.data(), needed, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= needed) {
    return false;
  }
  const std::wstring_view name = std::wstring_view(path).substr(0, length);
  return equalsInAnyCase(name.substr(name.find_last_of(L"\\/") + 1), win32::wideFromUtf8(fileName));
}

bool host::holdsUnderName(std::string_view directory, std::span<const std::string_view> fileNames,
                          const FileIdentity& file) {
  return std::ranges::any_of(fileNames, [&](std::string_view fileName) {
    return diskFileAtHostPath(win32::hostPathOfArgument(nameIn(directory, fileName))) == file;
  });
}

std::optional<FileIdentity> diskFileOf(StandardStream stream) { return win32::diskFileIdentityOf(handleOf(stream)); }

// The name converted as the stream files convert it.
std::optional<FileIdentity> diskFileAt(std::string_view path) {
  return diskFileAtHostPath(win32::hostPathOfArgument(path));
}

Result<Delivery> writeAllChecked(StandardStream stream, std::string_view bytes) {
  const HANDLE handle = handleOf(stream);
  if (const auto usable = streamUsable(stream); !usable) {
    return usable.failure();
  }
  if (isConsole(handle)) {
    return writeToConsole(handle, bytes);
  }
  const DWORD error = handOver(handle, bytes);
  if (error == ERROR_SUCCESS) {
    return Delivery::complete;
  }
  if (isBrokenPipe(error)) {
    return Delivery::readerGone;
  }
  if (error == kNothingWritten) {
    return Failure::ofProgram(kNothingWrittenWords, kDiskWriteError);
  }
  return win32::failureOf(error);
}

void writeAll(StandardStream stream, std::string_view bytes) {
  const HANDLE handle = handleOf(stream);
  if (isMissing(handle)) {
    return;
  }
  if (isConsole(handle)) {
    static_cast<void>(writeToConsole(handle, bytes));  // ignored, as below
    return;
  }
  handOver(handle, bytes);
}

// Windows has no signal for a broken pipe: the write fails, always.
void failOnBrokenPipes() {}

}  // namespace platform
