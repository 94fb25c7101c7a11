#include "platform/standard_streams.h"

#include <windows.h>

#include <string>

#include "platform/host_files.h"
#include "platform/win32/console_text.h"
#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/file_identity.h"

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

bool isFileNamed(StandardStream stream, std::string_view dosName) {
  const auto opened = diskFileOf(stream);
  return opened && opened == diskFileAtHostPath(win32::hostPathFor(dosName));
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
