#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/result.h"

namespace platform {

/// The system's handle of an open file: a descriptor on POSIX, a HANDLE on
/// Windows. Nothing above the platform looks inside it.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

/// Which file is open, whatever name it was opened by: device and inode on
/// POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// How a disk file's content stood at one moment: its size, and the time of
/// its last change as the file system keeps it. A write, a cut or growth
/// between two moments gives them different stamps (as finely as the file
/// system's clock tells).
struct ContentStamp {
  std::int64_t size = 0;
  std::int64_t lastChange = 0;  // in the system's own units
  bool operator==(const ContentStamp&) const = default;
};

/// The longest DOS name the program builds: longer than any system's own
/// limit, so that the system, not a cut, refuses a name too long (3).
inline constexpr std::size_t kLongestName = 4096;

/// An open file, as DOS programs see one: every operation is done, or fails
/// with its DOS error number. Default-constructed, it is closed; an open
/// that fails leaves it as it was.
class File {
 public:
  File() = default;

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  /// Opens an existing file for reading and writing; never creates one. A
  /// read-only file (the DOS attribute) is refused with 5, whoever runs the
  /// program.
  Result<void> openExisting(std::string_view dosName);

  /// Creates the file, or cuts an existing one to length 0, for writing.
  /// Refused with 5 before anything is cut: a read-only file, a name that
  /// turns out to be one of `keep` (the same file by device and inode,
  /// whatever the spelling), and a disk file that another run is writing
  /// (it holds the file's lock, or has just put a file of its own in the
  /// place of the one opened). A device is opened without waiting for it
  /// (a FIFO without a reader is not ready, 152) and is not locked.
  Result<void> create(std::string_view dosName, std::initializer_list<const File*> keep);

  /// Reads `buffer.size()` bytes from `offset`; fewer (the end of the file
  /// came first) is 100. The file's position is then after the bytes read.
  Result<void> readAt(std::int64_t offset, std::span<std::byte> buffer);

  /// Whether the position is at or past the file's size, taken afresh.
  Result<bool> testEnd() const;

  /// Hands every byte to the file. A disk file that takes fewer is 101; a
  /// device that takes fewer is no failure.
  Result<void> write(std::span<const char> bytes);

  Result<void> close();

  /// The file's size in bytes as it was opened (a device's is 0).
  std::int64_t sizeWhenOpened() const { return sizeWhenOpened_; }

  /// Not a regular file: a character device, a FIFO, a socket.
  bool isDevice() const { return isDevice_; }
  bool isOpen() const { return handle_ != kNoHandle; }
  /// Which file is open, whatever name it was opened by.
  const FileIdentity& identity() const { return identity_; }

 private:
  /// Takes over a handle just opened and learns what it is: a device or
  /// not, which file, and its size. When that cannot be learnt, the handle is closed
  /// again and the failure is the result.
  Result<void> adopt(NativeHandle handle);
  /// Closes the handle without a word and leaves the file closed; each
  /// system's layer does it its own way.
  void closeHandle();
  bool isSameFileAs(const File& other) const { return other.isOpen() && identity_ == other.identity_; }
  // The failures of DOS's own, which no system error tells: fewer bytes
  // read than asked for (the end of the file came first), fewer taken by a
  // disk file.
  static Failure shortRead();
  static Failure shortWrite();

  NativeHandle handle_ = kNoHandle;
  bool isDevice_ = false;
  bool isReadOnly_ = false;  // no one may write it, as the DOS attribute said
  FileIdentity identity_;
  std::int64_t sizeWhenOpened_ = 0;
  std::int64_t position_ = 0;
};

}  // namespace platform
