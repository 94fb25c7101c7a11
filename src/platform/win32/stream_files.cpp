#include "platform/stream_files.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "platform/win32/console_text.h"
#include "platform/win32/control_handlers.h"
#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/file_locks.h"
#include "platform/win32/path_names.h"
#include "platform/win32/system_calls.h"
#include "platform/win32/wide_text.h"

namespace platform {

using win32::failureOf;
using win32::lastFailure;
using win32::systemCalls;

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::wstring_view kTemporaryPrefix = L"qxv";
constexpr std::wstring_view kTemporarySuffix = L".tmp";

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeHandleOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoHandle : reinterpret_cast<NativeHandle>(handle);
}

// Which file a handle is open on; for a pipe or a device an identity of the
// handle's own, which no other handle shares.
FileIdentity identityOf(HANDLE handle) {
  return win32::diskFileIdentityOf(handle).value_or(
      FileIdentity{~std::uint64_t{0}, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle))});
}

// What a name leads to, looked at without opening it for reading or
// writing: a disk file (a directory too) by its identity, or a device;
// nothing when it cannot be opened even so.
struct FileAtName {
  std::optional<FileIdentity> diskFile;
  bool isDevice = false;
};

std::optional<FileAtName> fileNamed(const std::wstring& path) {
  const HANDLE handle =
      systemCalls.createFile(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  const bool isDisk = systemCalls.getFileType(handle) == FILE_TYPE_DISK;
  const FileIdentity identity = identityOf(handle);
  systemCalls.closeHandle(handle);
  return isDisk ? FileAtName{identity, false} : FileAtName{std::nullopt, true};
}

// Why an existing output is not to be replaced: the user may not write it,
// or another program is writing it (the sharing violation of quellox.exe's
// bulletin, or a companion's held output).
bool isRefusal(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION; }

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

// A temporary file's path in a directory, given with its closing
// separator (GetTempFileNameW would make one, but takes no directory
// longer than MAX_PATH).
std::wstring temporaryPathIn(std::wstring_view directory, DWORD attempt) {
  return win32::withoutLengthLimit(std::wstring(directory) + std::wstring(kTemporaryPrefix) +
                                   hexOf(::GetCurrentProcessId()) + L"-" + hexOf(attempt) +
                                   std::wstring(kTemporarySuffix));
}

// ... in the output's directory.
std::wstring temporaryPathFor(std::wstring_view outputPath, DWORD attempt) {
  return temporaryPathIn(outputPath.substr(0, win32::directoryLength(outputPath)), attempt);
}

// The user's folder for temporary files, as the system names it (TMP,
// TEMP, or the Windows folder's own), with its closing backslash.
std::wstring temporaryDirectory() {
  const DWORD needed = ::GetTempPathW(0, nullptr);
  std::wstring directory(needed, L'\0');
  const DWORD length = needed == 0 ? 0 : ::GetTempPathW(needed, directory.data());
  directory.resize(length < needed ? length : 0);
  return directory;
}

// A new file in the temporary folder for reading and writing, which the
// system removes at its last close, however the process ends.
HANDLE createScratchFile() {
  const std::wstring directory = temporaryDirectory();
  if (directory.empty()) {
    return INVALID_HANDLE_VALUE;
  }
  for (DWORD attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const HANDLE handle = systemCalls.createFile(temporaryPathIn(directory, attempt).c_str(),
                                                 GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
      return handle;
    }
  }
  return INVALID_HANDLE_VALUE;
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

// Hands every byte to the file; one that takes none is full.
Result<void> writeAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!systemCalls.writeFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr)) {
      return lastFailure();
    }
    if (put == 0) {
      return failureOf(ERROR_DISK_FULL);
    }
    bytes.remove_prefix(put);
  }
  return {};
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

// Windows has no names of open handles.
std::optional<NativeHandle> host::descriptorNamed(const std::string&) { return std::nullopt; }

Result<FileIdentity> host::identityOpenAt(NativeHandle handle) { return identityOf(windowsHandleOf(handle)); }

Result<std::optional<FileIdentity>> host::diskFileOpenAt(NativeHandle handle) {
  return win32::diskFileIdentityOf(windowsHandleOf(handle));
}

Result<std::optional<ContentStamp>> host::contentStampOpenAt(NativeHandle handle) {
  const HANDLE file = windowsHandleOf(handle);
  if (systemCalls.getFileType(file) != FILE_TYPE_DISK) {
    return std::optional<ContentStamp>();
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!systemCalls.getFileInformation(file, &information)) {
    return lastFailure();
  }
  const auto joined = [](DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
  };
  return std::optional(
      ContentStamp{joined(information.nFileSizeHigh, information.nFileSizeLow),
                   joined(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime)});
}

Result<NativeHandle> host::openToRead(const std::string& path) {
  const HANDLE handle =
      systemCalls.createFile(win32::hostPathOfArgument(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  return nativeHandleOf(handle);
}

// A full path, which Wine's ReplaceFileW needs (it refuses a relative name
// once the file exists) and which a later change of the working directory
// cannot change.
Result<std::string> host::outputTarget(const std::string& path) {
  return win32::utf8FromWide(win32::fullPathOf(win32::hostPathOfArgument(path)));
}

host::NameFacts host::factsAt(const std::string& target) {
  const std::wstring path = win32::wideFromUtf8(target);
  const std::optional<FileAtName> file = fileNamed(path);
  const DWORD attributes = systemCalls.getFileAttributes(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {file && file->isDevice ? NameKind::device : NameKind::none, std::nullopt, false};
  }
  const NameKind kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::directory
                        : file && file->isDevice                     ? NameKind::device
                                                                     : NameKind::regular;
  return {kind, file ? file->diskFile : std::nullopt, (attributes & FILE_ATTRIBUTE_READONLY) != 0};
}

Failure host::directoryRefused() { return failureOf(ERROR_ACCESS_DENIED); }

Failure host::readOnlyRefused() { return failureOf(ERROR_ACCESS_DENIED); }

// The open for writing is the check: a file this user may not write is
// refused, even where the directory would let it be deleted, and so is one
// that another program writes. The replaced file stays open for writing
// until the swap, others allowed only to read it: the lock that keeps
// quellox.exe and the other companion off it, as quellox.exe's own share
// mode keeps them off its bulletin.
Result<NativeHandle> host::holdToReplace(const std::string& target, const NameFacts&) {
  const HANDLE existing = openToWrite(win32::wideFromUtf8(target), OPEN_EXISTING);
  if (existing == INVALID_HANDLE_VALUE) {
    return isRefusal(::GetLastError()) ? Result<NativeHandle>(lastFailure()) : Result<NativeHandle>(kNoHandle);
  }
  if (!win32::isFreeOfOthersLocks(existing)) {
    const Failure failure = lastFailure();
    systemCalls.closeHandle(existing);
    return failure;
  }
  return nativeHandleOf(existing);
}

void InputStream::closeHandle() { systemCalls.closeHandle(windowsHandleOf(handle_)); }

Result<void> InputStream::read(std::string& piece) {
  piece.resize(kPieceSize);
  DWORD got = 0;
  if (!systemCalls.readFile(windowsHandleOf(handle_), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
    const DWORD error = ::GetLastError();
    piece.clear();
    // A pipe whose writer has gone has simply ended.
    return error == ERROR_BROKEN_PIPE ? Result<void>() : failureOf(error);
  }
  piece.resize(got);
  return {};
}

Result<ScratchFile> ScratchFile::open() {
  const HANDLE handle = createScratchFile();
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  return ScratchFile(nativeHandleOf(handle));
}

void ScratchFile::close() {
  if (handle_ != kNoHandle) {
    systemCalls.closeHandle(windowsHandleOf(std::exchange(handle_, kNoHandle)));
  }
}

Result<void> ScratchFile::write(std::string_view bytes) { return writeAll(windowsHandleOf(handle_), bytes); }

Result<void> ScratchFile::readBack(std::string& piece) {
  piece.resize(kPieceSize);
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(readFrom_);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(readFrom_) >> 32);
  DWORD got = 0;
  if (!systemCalls.readFile(windowsHandleOf(handle_), piece.data(), static_cast<DWORD>(piece.size()), &got, &at) &&
      ::GetLastError() != ERROR_HANDLE_EOF) {
    piece.clear();
    return lastFailure();
  }
  piece.resize(got);
  readFrom_ += got;
  return {};
}

// A device (NUL, a printer port, the console) cannot be replaced, and must
// not be. The console, by whichever name the system opened it, is held as
// the console's screen that a standard stream on it is, whose mode can be
// read and set while text is written.
Result<OutputFile> OutputFile::openDevice(const std::string& target) {
  HANDLE handle = openToWrite(win32::wideFromUtf8(target), OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  if (!win32::isConsoleScreen(handle)) {
    return OutputFile(nativeHandleOf(handle), true, false);
  }
  systemCalls.closeHandle(handle);
  handle = win32::openConsoleScreen();
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  OutputFile console(nativeHandleOf(handle), true, false);
  console.isConsole_ = true;
  return console;
}

// The temporary file's path stays wide, in `temporaryFilePath`, from start
// to end; `temporaryPath_` is left empty here.
Result<void> OutputFile::openTemporaryFile(const std::string& target) {
  const std::wstring path = win32::wideFromUtf8(target);
  const HANDLE handle = createTemporaryFile(path);
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  handle_ = nativeHandleOf(handle);
  owned_ = true;
  placing_ = Placing::renamed;
  finalPath_ = target;
  markForDeletion(handle, true);
  if (const DWORD attributes = systemCalls.getFileAttributes(path.c_str()); attributes != INVALID_FILE_ATTRIBUTES) {
    takeAttributes(handle, attributes);
  }
  return {};
}

Result<OutputFile> OutputFile::openDosName(std::string_view dosName, std::span<const FileIdentity> inputs) {
  // The system's own look-up is DOS's: backslashes and slashes, any case,
  // the device names.
  return open(std::string(dosName), inputs);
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

Result<void> OutputFile::write(std::string_view bytes) { return writeAll(windowsHandleOf(handle_), bytes); }

Result<void> OutputFile::writeText(std::string_view text) {
  return isConsole_ ? win32::writeConsoleText(windowsHandleOf(handle_), text) : write(text);
}

Result<void> OutputFile::complete() {
  if (placing_ == Placing::direct) {
    const bool close = owned_;
    owned_ = false;
    if (close && !systemCalls.closeHandle(windowsHandleOf(handle_))) {
      return lastFailure();
    }
    return {};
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
  return {};
}

}  // namespace platform
