#include "platform/stream_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/standard_streams.h"
#include "platform/win32/control_handlers.h"
#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/file_locks.h"
#include "platform/win32/path_names.h"
#include "platform/win32/system_calls.h"
#include "platform/win32/wide_text.h"

namespace platform {

using win32::systemCalls;

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::wstring_view kTemporaryPrefix = L"qxv";
constexpr std::wstring_view kTemporarySuffix = L".tmp";
constexpr std::string_view kInputIsOutput = "input file is output file";

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeHandleOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<NativeHandle>(handle);
}

Failure failureOf(DWORD errorCode) {
  return FailureReport{win32::systemWordsFor(errorCode), win32::errorNumberFor(errorCode)};
}

// A standard stream closed at start, which a job needs.
Failure unusable(StandardStream stream) {
  const std::optional<std::string> why = whyUnusable(stream);
  return why ? Failure(FailureReport{*why, win32::errorNumberFor(ERROR_INVALID_HANDLE)}) : std::nullopt;
}

// The same file as an input: refused as DOS refused a file it could not share.
Failure inputIsOutput() {
  return FailureReport{std::string(kInputIsOutput), kAccessDenied};
}

Failure lastFailure() { return failureOf(::GetLastError()); }

// Which file a handle is open on; for a pipe or a device an identity of the
// handle's own, which no other handle shares.
FileIdentity identityOf(HANDLE handle) {
  return win32::diskFileIdentityOf(handle).value_or(
      FileIdentity{~std::uint64_t{0}, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle))});
}

// The identity of the disk file a name leads to, looked at without opening
// it for reading or writing; nothing when there is none.
std::optional<FileIdentity> identityOfFileNamed(const std::wstring& path) {
  const HANDLE handle =
      systemCalls.createFile(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  const bool isDisk = systemCalls.getFileType(handle) == FILE_TYPE_DISK;
  const FileIdentity identity = identityOf(handle);
  systemCalls.closeHandle(handle);
  return isDisk ? std::optional(identity) : std::nullopt;
}

// Why an existing output is not to be replaced: the user may not write it,
// or another program is writing it (the sharing violation of quellox.exe's
// bulletin, or a companion's held output).
bool isRefusal(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

bool isOneOf(const FileIdentity& identity, std::span<const FileIdentity> inputs) {
  return std::find(inputs.begin(), inputs.end(), identity) != inputs.end();
}

// A program writes one output at a time, so the one temporary file's path
// is kept here, wide as the system takes it, where the control handler can
// reach it: an event that ends the process removes the file first. It has
// room for the longest path that the system takes.
constexpr std::size_t kLongestHostPath = 32767;
std::array<wchar_t, kLongestHostPath + 1> temporaryFilePath{};

// Names tried for a temporary file before giving up. Each run's names carry
// its process number, so only files that earlier runs left are met.
constexpr DWORD kTemporaryNameAttempts = 1000;

std::wstring hexOf(DWORD number) {
  constexpr std::size_t kDigits = 2 * sizeof number;
  std::wstring digits(kDigits, L'0');
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit, number >>= 4) {
    *digit = L"0123456789abcdef"[number & 0xFU];
  }
  return digits;
}

// A temporary file's path in the output's directory (GetTempFileNameW
// would make one, but takes no directory longer than MAX_PATH).
std::wstring temporaryPathFor(std::wstring_view outputPath, DWORD attempt) {
  const std::wstring directory(outputPath.substr(0, win32::directoryLength(outputPath)));
  return win32::withoutLengthLimit(directory + std::wstring(kTemporaryPrefix) + hexOf(::GetCurrentProcessId()) +
                                   L"-" + hexOf(attempt) + std::wstring(kTemporarySuffix));
}

// Makes a new temporary file, never one that is there already, and guards
// it; its path is then in `temporaryFilePath`.
HANDLE createTemporaryFile(std::wstring_view outputPath) {
  for (DWORD attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring path = temporaryPathFor(outputPath, attempt);
    if (path.size() > kLongestHostPath) {
      ::SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = systemCalls.createFile(path.c_str(), GENERIC_WRITE | DELETE,
                                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      path.copy(temporaryFilePath.data(), path.size());
      temporaryFilePath[path.size()] = L'\0';
      win32::guardTemporaryFile(temporaryFilePath.data());
      return handle;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) {
      return INVALID_HANDLE_VALUE;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// Marks the temporary file for deletion at its last close, or takes the
// mark away: marked, not even a killed process leaves it behind. Where the
// system or the file system refuses the mark, the file is written without
// it, as before marks were used: the control handler still removes it at a
// break, and taking away a mark that was never made changes nothing.
void markForDeletion(HANDLE handle, bool marked) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = marked ? TRUE : FALSE;
  systemCalls.setFileInformation(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// Lets go of the replaced file held open as its lock.
void releaseLock(NativeHandle& lock) {
  if (lock != kNoHandle) {
    systemCalls.closeHandle(windowsHandleOf(std::exchange(lock, kNoHandle)));
  }
}

HANDLE openToWrite(const std::wstring& path, DWORD disposition) {
  return systemCalls.createFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The replaced file's attributes that its replacement takes. ReplaceFileW
// carries them on Windows; Wine's does not, so the new file has them
// before it goes in place.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

void takeAttributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes & kKeptAttributes;
  systemCalls.setFileInformation(handle, FileBasicInfo, &basic, sizeof basic);
}

constexpr DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

// The temporary file in place of the named one. A file that is there is
// replaced by ReplaceFileW, so that the new one keeps its access rights
// (DACL), attributes and creation time; a new name takes the
// directory's, as any new file does.
bool putInPlace(const std::wstring& finalPath) {
  const wchar_t* temporary = temporaryFilePath.data();
  if (systemCalls.getFileAttributes(finalPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return systemCalls.moveFile(temporary, finalPath.c_str(), kMoveFlags);
  }
  if (systemCalls.replaceFile(finalPath.c_str(), temporary, nullptr, 0, nullptr, nullptr)) {
    return true;
  }
  // Without a backup name this failure has removed the replaced file and
  // left the new one under its temporary name: it still goes in place.
  return ::GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT &&
         systemCalls.moveFile(temporary, finalPath.c_str(), kMoveFlags);
}

}  // namespace

InputStream InputStream::open(const std::string& path, Failure& failure) {
  if (path == kStandardStreamName) {
    failure = unusable(StandardStream::input);
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    return InputStream(nativeHandleOf(input), false, identityOf(input));
  }
  const HANDLE handle =
      systemCalls.createFile(win32::hostPathOfArgument(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = lastFailure();
    return InputStream(kNoHandle, false, {});
  }
  return InputStream(nativeHandleOf(handle), true, identityOf(handle));
}

void InputStream::closeHandle() { systemCalls.closeHandle(windowsHandleOf(handle_)); }

Failure InputStream::read(std::string& piece) {
  piece.resize(kPieceSize);
  DWORD got = 0;
  if (!systemCalls.readFile(windowsHandleOf(handle_), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    piece.clear();
    // A pipe whose writer has gone has simply ended.
    return error == ERROR_BROKEN_PIPE ? std::nullopt : failureOf(error);
  }
  piece.resize(got);
  return std::nullopt;
}

Failure refuseStandardOutputAsInput(const InputStream& input) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE || identityOf(output) != input.identity()) {
    return std::nullopt;
  }
  return inputIsOutput();
}

OutputFile OutputFile::open(const std::string& path, std::span<const FileIdentity> inputs, Failure& failure) {
  const HANDLE standardOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (path == kStandardStreamName) {
    failure = unusable(StandardStream::output);
    if (!failure && isOneOf(identityOf(standardOutput), inputs)) {
      failure = inputIsOutput();
    }
    return failure ? OutputFile(kNoHandle, false, false) : OutputFile(nativeHandleOf(standardOutput), false, true);
  }
  // A full path, which Wine's ReplaceFileW needs (it refuses a relative
  // name once the file exists) and which a later change of the working
  // directory cannot change.
  const std::wstring finalPath = win32::fullPathOf(win32::hostPathOfArgument(path));
  if (const auto identity = identityOfFileNamed(finalPath)) {
    if (isOneOf(*identity, inputs)) {
      failure = inputIsOutput();
      return OutputFile(kNoHandle, false, false);
    }
    if (!whyUnusable(StandardStream::output) && *identity == identityOf(standardOutput)) {
      return OutputFile(nativeHandleOf(standardOutput), false, true);
    }
  }
  const DWORD attributes = systemCalls.getFileAttributes(finalPath.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A directory, and a read-only file, whose owner meant it to stay as it
  // is, are not replaced.
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    failure = failureOf(ERROR_ACCESS_DENIED);
    return OutputFile(kNoHandle, false, false);
  }
  // A device (NUL, a printer port) cannot be replaced, and must not be.
  const HANDLE existing = openToWrite(finalPath, OPEN_EXISTING);
  // Nor is a file this user may not write, even where the directory would
  // let it be deleted, nor one that another program writes.
  if (existing == INVALID_HANDLE_VALUE && isRefusal(::GetLastError())) {
    failure = lastFailure();
    return OutputFile(kNoHandle, false, false);
  }
  if (existing != INVALID_HANDLE_VALUE && systemCalls.getFileType(existing) != FILE_TYPE_DISK) {
    return OutputFile(nativeHandleOf(existing), true, false);
  }
  if (existing != INVALID_HANDLE_VALUE && !win32::isFreeOfOthersLocks(existing)) {
    failure = lastFailure();
    systemCalls.closeHandle(existing);
    return OutputFile(kNoHandle, false, false);
  }
  // The replaced file stays open for writing until the swap, others allowed
  // only to read it: the lock that keeps quellox.exe and the other
  // companion off it, as quellox.exe's own share mode keeps them off its
  // bulletin.
  OutputFile held(kNoHandle, false, false);
  held.lock_ = nativeHandleOf(existing);
  const HANDLE handle = createTemporaryFile(finalPath);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = lastFailure();
    return OutputFile(kNoHandle, false, false);
  }
  markForDeletion(handle, true);
  if (exists) {
    takeAttributes(handle, attributes);
  }
  // The temporary file's path stays wide, in `temporaryFilePath`, from
  // start to end; `temporaryPath_` is left empty here.
  OutputFile output(nativeHandleOf(handle), true, false);
  output.placing_ = Placing::renamed;
  output.finalPath_ = win32::utf8FromWide(finalPath);
  output.lock_ = std::exchange(held.lock_, kNoHandle);
  return output;
}

OutputFile OutputFile::openDosName(std::string_view dosName, std::span<const FileIdentity> inputs,
                                   Failure& failure) {
  // The system's own look-up is DOS's: backslashes and slashes, any case,
  // the device names.
  return open(std::string(dosName), inputs, failure);
}

void OutputFile::abandon() {
  if (owned_) {
    systemCalls.closeHandle(windowsHandleOf(handle_));
    owned_ = false;
  }
  releaseLock(lock_);
  if (placing_ == Placing::renamed) {
    systemCalls.deleteFile(temporaryFilePath.data());
    win32::temporaryFileGone();
  }
  placing_ = Placing::direct;
  handle_ = kNoHandle;
}

Failure OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!systemCalls.writeFile(windowsHandleOf(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                               nullptr)) {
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
  if (placing_ == Placing::direct) {
    const bool close = owned_;
    owned_ = false;
    if (close && !systemCalls.closeHandle(windowsHandleOf(handle_))) {
      return lastFailure();
    }
    return std::nullopt;
  }
  const HANDLE handle = windowsHandleOf(handle_);
  owned_ = false;
  // Unmarked only now, so that the close keeps it; a killed process
  // between here and the swap is the one moment that can leave it. Should
  // the mark stay, the close removes the file and the swap fails, the old
  // output kept.
  markForDeletion(handle, false);
  const BOOL flushed = systemCalls.flushFileBuffers(handle);
  const DWORD flushError = ::GetLastError();
  // The replaced file is let go just before the swap, which must open it.
  releaseLock(lock_);
  // An event that would end the process waits until the file is in place or given up.
  const win32::EventsHeldOff heldOff;
  if (!systemCalls.closeHandle(handle) || !flushed || !putInPlace(win32::wideFromUtf8(finalPath_))) {
    const Failure failure = flushed ? lastFailure() : failureOf(flushError);
    abandon();
    return failure;
  }
  placing_ = Placing::direct;
  win32::temporaryFileInPlace();
  return std::nullopt;
}

}  // namespace platform
