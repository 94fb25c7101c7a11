#include "platform/stream_files.h"

#include <windows.h>

#include <array>

#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kStandardInputName = "-";
constexpr wchar_t kPassingPrefix[] = L"qxv";

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeHandleOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<NativeHandle>(handle);
}

Failure failureOf(DWORD errorCode) { return win32::systemWordsFor(errorCode); }

Failure lastFailure() { return failureOf(::GetLastError()); }

// A host path from the C runtime's arguments: the ANSI code page.
std::wstring hostPathOf(const std::string& path) { return win32::withoutLengthLimit(win32::wideFromAnsi(path)); }

std::wstring directoryOf(const std::wstring& path) {
  const auto separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"." : path.substr(0, separator + 1);
}

// While a passing file exists, the break key or a closing console window,
// which end the process, remove it first. A program writes one output at a
// time, so one passing file is kept here, where the handler can reach it.
std::array<wchar_t, 32768> guardedPath{};
volatile LONG pathGuarded = 0;

BOOL WINAPI removePassingFile(DWORD) {
  if (::InterlockedExchange(&pathGuarded, 0) != 0) {
    ::DeleteFileW(guardedPath.data());
  }
  return FALSE;  // the process then ends as it would have
}

void guardPassingFile(const std::wstring& path) {
  if (path.size() >= guardedPath.size()) {
    return;
  }
  path.copy(guardedPath.data(), path.size());
  guardedPath[path.size()] = L'\0';
  ::InterlockedExchange(&pathGuarded, 1);
  ::SetConsoleCtrlHandler(removePassingFile, TRUE);
}

void releasePassingFile() {
  ::SetConsoleCtrlHandler(removePassingFile, FALSE);
  ::InterlockedExchange(&pathGuarded, 0);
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
    return refused(kAccessDenied);
  }
  // A device (NUL, a printer port) cannot be replaced, and must not be.
  const HANDLE existing = openToWrite(finalPath, OPEN_EXISTING);
  if (existing != INVALID_HANDLE_VALUE && ::GetFileType(existing) != FILE_TYPE_DISK) {
    return OutputFile(nativeHandleOf(existing), "", path, true);
  }
  if (existing != INVALID_HANDLE_VALUE) {
    ::CloseHandle(existing);
  }
  std::array<wchar_t, MAX_PATH> passing{};
  if (::GetTempFileNameW(directoryOf(finalPath).c_str(), kPassingPrefix, 0, passing.data()) == 0) {
    const DWORD error = ::GetLastError();
    failure = failureOf(error);
    return refused(win32::errorNumberFor(error));
  }
  const std::wstring passingPath = passing.data();
  const HANDLE handle = openToWrite(passingPath, TRUNCATE_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    failure = failureOf(error);
    ::DeleteFileW(passingPath.c_str());
    return refused(win32::errorNumberFor(error));
  }
  guardPassingFile(passingPath);
  return OutputFile(nativeHandleOf(handle), win32::dosFromWide(passingPath), path, true);
}

void OutputFile::abandon() {
  if (owned_) {
    ::CloseHandle(windowsHandleOf(handle_));
    owned_ = false;
  }
  if (!passingPath_.empty()) {
    ::DeleteFileW(win32::wideFromDos(passingPath_).c_str());
    passingPath_.clear();
    releasePassingFile();
  }
  handle_ = kNoHandle;
}

Failure OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!::WriteFile(windowsHandleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
      const DWORD error = ::GetLastError();
      return failedWith(win32::errorNumberFor(error), failureOf(error));
    }
    if (put == 0) {
      return failedWith(kDiskWriteError, failureOf(ERROR_DISK_FULL));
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
      const DWORD error = ::GetLastError();
      return failedWith(win32::errorNumberFor(error), failureOf(error));
    }
    return std::nullopt;
  }
  const HANDLE handle = windowsHandleOf(handle_);
  owned_ = false;
  const std::wstring passingPath = win32::wideFromDos(passingPath_);
  const BOOL flushed = ::FlushFileBuffers(handle);
  const DWORD flushError = ::GetLastError();
  if (!::CloseHandle(handle) || !flushed ||
      !::MoveFileExW(passingPath.c_str(), hostPathOf(finalPath_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = flushed ? ::GetLastError() : flushError;
    abandon();
    return failedWith(win32::errorNumberFor(error), failureOf(error));
  }
  passingPath_.clear();
  releasePassingFile();
  return std::nullopt;
}

}  // namespace platform
