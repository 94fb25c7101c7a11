#include "platform/files.h"

#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/dos_names.h"
#include "platform/win32/error_numbers.h"
#include "platform/win32/file_locks.h"
#include "platform/win32/system_calls.h"

namespace platform {

using win32::lastFailure;

namespace {

// The inputs are opened without locks, as on DOS without SHARE: others may
// read, write, rename or delete them meanwhile.
constexpr DWORD kInputSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Others may open the bulletin to read it, none to write it: a second run
// on the same bulletin is refused with 5.
constexpr DWORD kBulletinSharing = FILE_SHARE_READ;

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeHandleOf(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

void closeQuietly(NativeHandle handle) { win32::systemCalls.closeHandle(windowsHandleOf(handle)); }

std::uint64_t wordsAsNumber(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

OVERLAPPED atOffset(std::int64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  position.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return position;
}

// A lock that another program holds on the bulletin refuses it, as a held
// lock does on POSIX; the share mode keeps other writers out.
Result<void> refuseLockedByOthers(HANDLE handle) {
  return win32::isFreeOfOthersLocks(handle) ? Result<void>() : lastFailure();
}

Failure accessDenied() { return win32::failureOf(ERROR_ACCESS_DENIED); }

}  // namespace

void File::closeHandle() { closeQuietly(std::exchange(handle_, kNoHandle)); }

Result<void> File::openExisting(std::string_view dosName) {
  const std::wstring path = win32::hostPathFor(dosName);
  const HANDLE handle = win32::systemCalls.createFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, kInputSharing,
                                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  File opened;
  if (const auto adopted = opened.adopt(nativeHandleOf(handle)); !adopted) {
    return adopted;
  }
  if (opened.isReadOnly_) {
    return accessDenied();
  }
  *this = std::move(opened);
  return {};
}

Result<void> File::create(std::string_view dosName, std::initializer_list<const File*> keep) {
  const std::wstring path = win32::hostPathFor(dosName);
  // Opened without cutting it, so that an input named again can be refused
  // before a single byte of it is lost. A file with the read-only attribute
  // fails here with 5, as on DOS.
  const HANDLE handle = win32::systemCalls.createFile(path.c_str(), GENERIC_WRITE, kBulletinSharing, nullptr,
                                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return lastFailure();
  }
  File created;
  if (const auto adopted = created.adopt(nativeHandleOf(handle)); !adopted) {
    return adopted;
  }
  for (const File* input : keep) {
    if (created.isSameFileAs(*input)) {
      return accessDenied();
    }
  }
  // A file created just now has no attribute; one that was there keeps its.
  if (created.isReadOnly_) {
    return accessDenied();
  }
  if (!created.isDevice()) {
    if (const auto free = refuseLockedByOthers(handle); !free) {
      return free;
    }
    if (!win32::systemCalls.setEndOfFile(handle)) {
      return lastFailure();
    }
  }
  *this = std::move(created);
  return {};
}

// A device has no place to read from: as on POSIX, reading a record from
// one is a seek error.
Result<void> File::readAt(std::int64_t offset, std::span<std::byte> buffer) {
  if (isDevice_) {
    return Failure::ofSystem(ERROR_SEEK_ON_DEVICE, kSeekError);
  }
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    OVERLAPPED position = atOffset(offset + static_cast<std::int64_t>(filled));
    DWORD got = 0;
    if (!win32::systemCalls.readFile(windowsHandleOf(handle_), buffer.data() + filled,
                                     static_cast<DWORD>(buffer.size() - filled), &got, &position)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) {
        break;
      }
      return lastFailure();
    }
    if (got == 0) {
      break;
    }
    filled += got;
  }
  position_ = offset + static_cast<std::int64_t>(filled);
  return filled == buffer.size() ? Result<void>() : shortRead();
}

Result<bool> File::testEnd() const {
  LARGE_INTEGER size{};
  if (!win32::systemCalls.getFileSize(windowsHandleOf(handle_), &size)) {
    return lastFailure();
  }
  return position_ >= size.QuadPart;
}

Result<void> File::write(std::span<const char> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    DWORD put = 0;
    if (!win32::systemCalls.writeFile(windowsHandleOf(handle_), bytes.data() + written,
                                      static_cast<DWORD>(bytes.size() - written), &put, nullptr)) {
      return lastFailure();
    }
    if (put == 0) {
      return isDevice_ ? Result<void>() : shortWrite();
    }
    written += put;
  }
  return {};
}

Result<void> File::close() {
  const HANDLE handle = windowsHandleOf(std::exchange(handle_, kNoHandle));
  if (!win32::systemCalls.closeHandle(handle)) {
    return lastFailure();
  }
  return {};
}

// Without its kind the run could not tell whether to cut the file, nor
// whether it is one of the inputs: a failure here fails the open. A device
// (the console, NUL, a printer port, a pipe) has no identity that a disk
// file could share.
Result<void> File::adopt(NativeHandle handle) {
  const HANDLE windowsHandle = windowsHandleOf(handle);
  ::SetLastError(NO_ERROR);
  const DWORD type = win32::systemCalls.getFileType(windowsHandle);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
    const Failure failure = lastFailure();
    closeQuietly(handle);
    return failure;
  }
  FileIdentity identity{~std::uint64_t{0}, static_cast<std::uint64_t>(handle)};
  bool readOnly = false;
  std::int64_t size = 0;
  if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!win32::systemCalls.getFileInformation(windowsHandle, &information)) {
      const Failure failure = lastFailure();
      closeQuietly(handle);
      return failure;
    }
    identity = {information.dwVolumeSerialNumber,
                wordsAsNumber(information.nFileIndexHigh, information.nFileIndexLow)};
    readOnly = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    size = static_cast<std::int64_t>(wordsAsNumber(information.nFileSizeHigh, information.nFileSizeLow));
  }
  handle_ = handle;
  isDevice_ = type != FILE_TYPE_DISK;
  isReadOnly_ = readOnly;
  identity_ = identity;
  sizeWhenOpened_ = size;
  return {};
}

}  // namespace platform
