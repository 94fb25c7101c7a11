#include "platform/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/host_files.h"
#include "platform/posix/dos_names.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/file_identity.h"

namespace platform {

namespace {

constexpr int kDefaultWidth = 80;
constexpr int kDefaultHeight = 25;

int descriptorOf(StandardStream stream) { return static_cast<int>(host::standardHandle(stream)); }

winsize terminalSize(StandardStream stream) {
  winsize size{};
  if (::ioctl(descriptorOf(stream), TIOCGWINSZ, &size) != 0) {
    return winsize{};
  }
  return size;
}

// A write that took no byte, which no errno tells.
constexpr int kNothingWritten = -1;
constexpr std::string_view kNothingWrittenWords = "nothing written";

// How handing every byte over ended: 0 when all got there, else the errno
// or kNothingWritten. It builds no text, so that the console's writes,
// which ignore a failure, never need the heap.
int handOver(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0) {
      return kNothingWritten;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd writable{descriptor, POLLOUT, 0};
      ::poll(&writable, 1, -1);  // an error shows at the next write
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

std::optional<FileIdentity> diskFileIdentityOf(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return posix::identityOf(status);
}

}  // namespace

NativeHandle host::standardHandle(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return STDIN_FILENO;
    case StandardStream::output:
      return STDOUT_FILENO;
    case StandardStream::error:
      return STDERR_FILENO;
  }
  return STDERR_FILENO;
}

Result<void> streamUsable(StandardStream stream) {
  const int flags = ::fcntl(descriptorOf(stream), F_GETFL);
  const int unusableAccess = stream == StandardStream::input ? O_WRONLY : O_RDONLY;
  if (flags < 0 || (flags & O_ACCMODE) == unusableAccess) {
    return posix::failureOf(flags < 0 ? errno : EBADF, posix::FileOperation::create);
  }
  return {};
}

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

int terminalWidth(StandardStream stream) {
  const int columns = terminalSize(stream).ws_col;
  return columns > 0 ? columns : kDefaultWidth;
}

int terminalHeight(StandardStream stream) {
  const int rows = terminalSize(stream).ws_row;
  return rows > 0 ? rows : kDefaultHeight;
}

bool isFileNamed(StandardStream stream, std::string_view dosName) {
  posix::HostPath path;
  if (!posix::hostPathFor(dosName, path)) {
    return false;
  }
  const auto opened = diskFileOf(stream);
  return opened && opened == diskFileAt(path.text());
}

std::optional<FileIdentity> diskFileOf(StandardStream stream) {
  struct stat status {};
  if (::fstat(descriptorOf(stream), &status) != 0) {
    return std::nullopt;
  }
  return diskFileIdentityOf(status);
}

std::optional<FileIdentity> diskFileAt(std::string_view path) {
  const std::string name(path);
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return diskFileIdentityOf(status);
}

Result<Delivery> writeAllChecked(StandardStream stream, std::string_view bytes) {
  const int error = handOver(descriptorOf(stream), bytes);
  if (error == 0) {
    return Delivery::complete;
  }
  if (error == EPIPE) {
    return Delivery::readerGone;
  }
  if (error == kNothingWritten) {
    return Failure::ofProgram(kNothingWrittenWords, kDiskWriteError);
  }
  return posix::failureOf(error, posix::FileOperation::write);
}

// A stream that is full for a moment is waited out here too, so that no
// console text and no report is lost to a non-blocking one.
void writeAll(StandardStream stream, std::string_view bytes) { handOver(descriptorOf(stream), bytes); }

}  // namespace platform
