#include "platform/stream_files.h"

#include <windows.h>

#include <array>

#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/path_names.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kStandardInputName = "-";
constexpr std::wstring_view kPassingPrefix = L"qxv";
constexpr std::wstring_view kPassingSuffix = L".tmp";

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeHandleOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<NativeHandle>(handle);
}

Failure failureOf(DWORD errorCode) { return win32::systemWordsFor(errorCode); }

Failure lastFailure() { return failureOf(::GetLastError()); }

// A host path from the C runtime's arguments: the ANSI code page.
std::wstring hostPathOf(const std::string& path) { return win32::withoutLengthLimit(win32::wideFromAnsi(path)); }

// A program writes one output at a time, so the one passing file's path is
// kept here, wide as the system takes it, where the control handler can
// reach it: the break key or a closing console window, which end the
// process, remove the file first. It has room for the longest path that the
// system takes.
constexpr std::size_t kLongestHostPath = 32767;
std::array<wchar_t, kLongestHostPath + 1> passingFilePath{};
volatile LONG passingFileGuarded = 0;

// Names tried for a passing file before giving up. Each run's names carry
// its process number, so only files that earlier runs left are met.
constexpr DWORD kPassingNameAttempts = 1000;

BOOL WINAPI removePassingFile(DWORD) {
  if (::InterlockedExchange(&passingFileGuarded, 0) != 0) {
    ::DeleteFileW(passingFilePath.data());
  }
  return FALSE;  // the process then ends as it would have
}

void releasePassingFile() {
  ::SetConsoleCtrlHandler(removePassingFile, FALSE);
  ::InterlockedExchange(&passingFileGuarded, 0);
}

std::wstring hexOf(DWORD number) {
  constexpr std::size_t kDigits = 2 * sizeof number;
  std::wstring digits(kDigits, L'0');
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, number >>= 4) {
    *digit = L"0123456789abcdef"[number & 0xFU];
  }
  return digits;
}

// A passing file's path in the output's directory (GetTempFileNameW would
// make one, but takes no directory longer than MAX_PATH).
std::wstring passingPathFor(std::wstring_view outputPath, DWORD attempt) {
  const std::wstring directory(outputPath.substr(0, win32::directoryLength(outputPath)));
  return win32::withoutLengthLimit(directory + std::wstring(kPassingPrefix) + hexOf(::GetCurrentProcessId()) + L"-" +
                                   hexOf(attempt) + std::wstring(kPassingSuffix));
}

// Makes a new passing file, never one that is there already, and guards it;
// its path is then in `passingFilePath`.
HANDLE createPassingFile(std::wstring_view outputPath) {
  for (DWORD attempt = 0; attempt < kPassingNameAttempts; ++attempt) {
    const std::wstring path = passingPathFor(outputPath, attempt);
    if (path.size() > kLongestHostPath) {
      ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      path.copy(passingFilePath.data(), path.size());
      passingFilePath[path.size()] = L'\0';
      ::InterlockedExchange(&passingFileGuarded, 1);
      ::SetConsoleCtrlHandler(removePassingFile, TRUE);
      return handle;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) {
      return INVALID_HANDLE_VALUE;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// Removes the passing file (in `passingFilePath`) once it is closed.
void removeClosedPassingFile() {
  releasePassingFile();
  ::DeleteFileW(passingFilePath.data());
}

HANDLE openToWrite(const std::wstring& path, DWORD disposition) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

InputStream InputStream::open(const std::string& path, Failure& failure) {
  if (path == kStandardInputName) {
    return InputStream(nativeHandleOf(::GetStdHandle(STD_INPUT_HANDLE)), false);
  }
  const HANDLE handle = ::CreateFileW(hostPathOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = lastFailure();
  }
  return InputStream(nativeHandleOf(handle), handle != INVALID_HANDLE_VALUE);
}

void InputStream::closeHandle() { ::CloseHandle(windowsHandleOf(handle_)); }

Failure InputStream::read(std::string& piece) {
  piece.resize(kPieceSize);
  DWORD got = 0;
  if (!::ReadFile(windowsHandleOf(handle_), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    piece.clear();
    // A pipe whose writer has gone has simply ended.
    return error == ERROR_BROKEN_PIPE ? std::nullopt : failureOf(error);
  }
  piece.resize(got);
  return std::nullopt;
}

OutputFile OutputFile::standardOutput() {
  return OutputFile(nativeHandleOf(::GetStdHandle(STD_OUTPUT_HANDLE)), "", "", false);
}

OutputFile OutputFile::create(const std::string& path, Failure& failure) {
  const std::wstring finalPath = hostPathOf(path);
  const DWORD attributes = ::GetFileAttributesW(finalPath.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A directory, and a read-only file, whose owner meant it to stay as it
  // is, are not replaced.
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    failure = failureOf(ERROR_ACCESS_DENIED);
    return OutputFile(kNoHandle, "", "", false);
  }
  // A device (NUL, a printer port) cannot be replaced, and must not be.
  const HANDLE existing = openToWrite(finalPath, OPEN_EXISTING);
  if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK) {
    return OutputFile(nativeHandleOf(existing), "", path, true);
  }
  if (existing != INVALID_HANDLE_VALUE) {
    ::CloseHandle(existing);
  }
  const HANDLE handle = createPassingFile(finalPath);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = lastFailure();
    return OutputFile(kNoHandle, "", "", false);
  }
  // The wide path in `passingFilePath` is the one the system is handed;
  // the output keeps its UTF-8 form only to know that there is one.
  return OutputFile(nativeHandleOf(handle), win32::utf8FromWide(passingFilePath.data()), path, true);
}

void OutputFile::abandon() {
  if (owned_) {
    ::CloseHandle(windowsHandleOf(handle_));
    owned_ = false;
  }
  if (!passingPath_.empty()) {
    removeClosedPassingFile();
    passingPath_.clear();
  }
  handle_ = kNoHandle;
}

Failure OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!::WriteFile(windowsHandleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
      return lastFailure();
    }
    if (put == 0) {
      return failureOf(ERROR_DISK_FULL);
    }
    bytes.remove_prefix(put);
  }
  return std::nullopt;
}

Failure OutputFile::complete() {
  if (passingPath_.empty()) {
    const bool close = owned_;
    owned_ = false;
    if (close && !::CloseHandle(windowsHandleOf(handle_))) {
      return lastFailure();
    }
    return std::nullopt;
  }
  const HANDLE handle = windowsHandleOf(handle_);
  owned_ = false;
  const BOOL flushed = ::FlushFileBuffers(handle);
  const DWORD flushError = ::GetLastError();
  if (!::CloseHandle(handle) || !flushed ||
      !::MoveFileExW(passingFilePath.data(), hostPathOf(finalPath_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const Failure failure = flushed ? lastFailure() : failureOf(flushError);
    abandon();
    return failure;
  }
  passingPath_.clear();
  releasePassingFile();
  return std::nullopt;
}

}  // namespace platform
