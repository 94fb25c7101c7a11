#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/dos_names.h"

namespace platform {

namespace {

constexpr mode_t kOrdinaryFileMode = 0666;  // the umask decides the rest

ErrorNumber openError(const std::string& path) {
  const int error = errno;
  return errorNumberFor(error, FileOperation::open, isDirectory(parentDirectoryOf(path)));
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

File::File(int descriptor) : descriptor_(descriptor), isDevice_(!isRegularFile(descriptor)) {}

File File::fromDescriptor(int descriptor) { return File(descriptor); }

File::File(File&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      isDevice_(other.isDevice_),
      position_(other.position_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (isOpen()) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
    isDevice_ = other.isDevice_;
    position_ = other.position_;
  }
  return *this;
}

File::~File() {
  if (isOpen()) {
    ::close(descriptor_);
  }
}

ErrorNumber File::openExisting(std::string_view dosName) {
  const std::string path = hostPathFor(dosName);
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return openError(path);
  }
  *this = File(descriptor);
  return kNoError;
}

ErrorNumber File::create(std::string_view dosName, std::initializer_list<const File*> keep) {
  const std::string path = hostPathFor(dosName);
  // Opened without O_TRUNC, so that an input named again can be refused
  // before a single byte of it is lost.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, kOrdinaryFileMode);
  if (descriptor < 0) {
    return openError(path);
  }
  File created(descriptor);
  for (const File* input : keep) {
    if (created.isSameFileAs(*input)) {
      return kAccessDenied;
    }
  }
  if (!created.isDevice() && ::ftruncate(descriptor, 0) != 0) {
    return errorNumberFor(errno, FileOperation::write);
  }
  *this = std::move(created);
  return kNoError;
}

ErrorNumber File::readAt(std::int64_t offset, std::span<std::byte> buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = ::pread(descriptor_, buffer.data() + filled, buffer.size() - filled,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errorNumberFor(errno, FileOperation::read);
    }
    if (got == 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  position_ = offset + static_cast<std::int64_t>(filled);
  return filled == buffer.size() ? kNoError : kDiskReadError;
}

ErrorNumber File::testEnd(bool& atEnd) const {
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    return errorNumberFor(errno, FileOperation::read);
  }
  atEnd = position_ >= status.st_size;
  return kNoError;
}

ErrorNumber File::write(std::span<const char> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errorNumberFor(errno, FileOperation::write);
    }
    if (put == 0) {
      return isDevice_ ? kNoError : kDiskWriteError;
    }
    written += static_cast<std::size_t>(put);
  }
  return kNoError;
}

ErrorNumber File::close() {
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0 && errno != EINTR) {
    return errorNumberFor(errno, FileOperation::write);
  }
  return kNoError;
}

bool File::isSameFileAs(const File& other) const {
  struct stat mine {};
  struct stat theirs {};
  return other.isOpen() && ::fstat(descriptor_, &mine) == 0 && ::fstat(other.descriptor_, &theirs) == 0 &&
         mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

}  // namespace platform
