#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/dos_names.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/error_numbers.h"

namespace platform {

using posix::failureOf;
using posix::FileOperation;

namespace {

constexpr mode_t kOrdinaryFileMode = 0666;  // the umask decides the rest
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

Failure openFailure(const posix::HostPath& path) {
  const int error = errno;
  return failureOf(error, FileOperation::open, posix::parentDirectoryExists(path));
}

// The DOS read-only attribute: a file that no one may write. The system's
// own rule lets root write it all the same.
bool hasNoWriteBit(mode_t mode) { return (mode & kAnyWriteBit) == 0; }

bool existsReadOnly(const posix::HostPath& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && hasNoWriteBit(status.st_mode);
}

Failure accessDenied() { return failureOf(EACCES, FileOperation::open); }

Result<void> makeBlocking(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return failureOf(errno, FileOperation::open);
  }
  return {};
}

int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

}  // namespace

void File::closeHandle() { ::close(descriptorOf(std::exchange(handle_, kNoHandle))); }

Result<void> File::openExisting(std::string_view dosName) {
  posix::HostPath path;
  if (const auto found = posix::hostPathFor(dosName, path); !found) {
    return found;
  }
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return openFailure(path);
  }
  File opened;
  if (const auto adopted = opened.adopt(descriptor); !adopted) {
    return adopted;
  }
  if (opened.isReadOnly_) {
    return accessDenied();
  }
  *this = std::move(opened);
  return {};
}

Result<void> File::create(std::string_view dosName, std::initializer_list<const File*> keep) {
  posix::HostPath path;
  if (const auto found = posix::hostPathFor(dosName, path); !found) {
    return found;
  }
  // Looked at before the open: a file that the open creates may lack write
  // bits too, by the umask, and is the run's own.
  if (existsReadOnly(path)) {
    return accessDenied();
  }
  // Without O_TRUNC, so that an input named again can be refused before a
  // single byte of it is lost; without waiting, so that a FIFO without a
  // reader fails (ENXIO) instead of holding the run for ever.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, kOrdinaryFileMode);
  if (descriptor < 0) {
    return failureOf(errno, FileOperation::create);
  }
  File created;
  if (const auto adopted = created.adopt(descriptor); !adopted) {
    return adopted;
  }
  if (const auto blocking = makeBlocking(descriptor); !blocking) {
    return blocking;
  }
  for (const File* input : keep) {
    if (created.isSameFileAs(*input)) {
      return accessDenied();
    }
  }
  if (!created.isDevice()) {
    // Held until the close, so that a second run on the same bulletin
    // cannot empty it under this one; it stops instead, with 5.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      return failureOf(errno, FileOperation::lock);
    }
    // A companion that held the lock may have put its own file in this
    // one's place meanwhile: the file locked is then no longer the
    // bulletin, and that writer was first.
    if (!posix::namesFile(path.c_str(), created.identity())) {
      return failureOf(EWOULDBLOCK, FileOperation::lock);
    }
    if (::ftruncate(descriptor, 0) != 0) {
      return failureOf(errno, FileOperation::write);
    }
  }
  *this = std::move(created);
  return {};
}

Result<void> File::readAt(std::int64_t offset, std::span<std::byte> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = ::pread(descriptorOf(handle_), buffer.data() + filled, buffer.size() - filled,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return failureOf(errno, FileOperation::read);
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  position_ = offset + static_cast<std::int64_t>(filled);
  return filled == buffer.size() ? Result<void>() : shortRead();
}

Result<bool> File::testEnd() const {
  struct stat status {};
  if (::fstat(descriptorOf(handle_), &status) != 0) {
    return failureOf(errno, FileOperation::read);
  }
  return position_ >= status.st_size;
}

Result<void> File::write(std::span<const char> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(descriptorOf(handle_), bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return failureOf(errno, FileOperation::write);
    }
    if (put == 0) {
      return isDevice_ ? Result<void>() : shortWrite();
    }
    written += static_cast<std::size_t>(put);
  }
  return {};
}

Result<void> File::close() {
  const int descriptor = descriptorOf(std::exchange(handle_, kNoHandle));
  if (::close(descriptor) != 0 && errno != EINTR) {
    return failureOf(errno, FileOperation::write);
  }
  return {};
}

// Without its kind the run could not tell whether to cut the file, nor
// whether it is one of the inputs: a failure here fails the open.
Result<void> File::adopt(NativeHandle handle) {
  const int descriptor = descriptorOf(handle);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    return failureOf(error, FileOperation::read);
  }
  handle_ = handle;
  isDevice_ = !S_ISREG(status.st_mode);
  isReadOnly_ = hasNoWriteBit(status.st_mode);
  identity_ = posix::identityOf(status);
  sizeWhenOpened_ = isDevice_ ? 0 : static_cast<std::int64_t>(status.st_size);
  return {};
}

}  // namespace platform
