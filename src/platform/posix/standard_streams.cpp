#include "platform/standard_streams.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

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

constexpr std::string_view kCurrentDirectory = ".";

bool equalsInAnyCase(std::string_view name, std::string_view other) {
  return name.size() == other.size() && ::strncasecmp(name.data(), other.data(), name.size()) == 0;
}

// The path of the file open at the descriptor, as the system keeps it: the
// name it was opened by, or where a rename took it.
bool nameOpenAt(int descriptor, posix::HostPath& path) {
#ifdef F_GETPATH
  std::array<char, PATH_MAX> name{};
  if (::fcntl(descriptor, F_GETPATH, name.data()) != 0) {
    return false;
  }
  path.append(name.data());
#else
  constexpr std::string_view kOpenDescriptors = "/proc/self/fd/";
  std::array<char, std::numeric_limits<int>::digits10 + 1> number{};
  const auto written = std::to_chars(number.begin(), number.end(), descriptor);
  posix::HostPath link;
  link.append(kOpenDescriptors);
  link.append(std::string_view(number.data(), static_cast<std::size_t>(written.ptr - number.data())));
  std::array<char, PATH_MAX> name{};
  const ssize_t length = ::readlink(link.c_str(), name.data(), name.size());
  if (length <= 0 || static_cast<std::size_t>(length) == name.size()) {
    return false;
  }
  path.append(std::string_view(name.data(), static_cast<std::size_t>(length)));
#endif
  return !path.tooLong();
}

// Whether the directory holds the file under one of the names in any case;
// one that may be searched but not read, under the names as spelt.
bool holdsIn(const posix::HostPath& directory, std::span<const std::string_view> fileNames, const FileIdentity& file) {
  const auto holdsAs = [&](std::string_view name) {
    posix::HostPath path = directory;
    path.appendComponent(name);
    return !path.tooLong() && posix::namesFile(path.c_str(), file);
  };
  if (directory.tooLong()) {
    return false;
  }
  DIR* entries = ::opendir(directory.c_str());
  if (entries == nullptr) {
    return std::ranges::any_of(fileNames, holdsAs);
  }
  const auto isOneOfTheNames = [&](std::string_view name) {
    return std::ranges::any_of(fileNames, [&](std::string_view fileName) { return equalsInAnyCase(name, fileName); });
  };
  bool holds = false;
  while (!holds) {
    const dirent* entry = ::readdir(entries);
    if (entry == nullptr) {
      break;
    }
    holds = isOneOfTheNames(entry->d_name) && holdsAs(entry->d_name);
  }
  ::closedir(entries);
  return holds;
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

bool isJournalStream(StandardStream stream) {
  const char* const named = std::getenv("JOURNAL_STREAM");
  struct stat status {};
  if (named == nullptr || ::fstat(descriptorOf(stream), &status) != 0) {
    return false;
  }
  // "device:inode", both decimal, as systemd sets it.
  const std::string_view text(named);
  const std::size_t colon = text.find(':');
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  const auto parsed = [](std::string_view digits, std::uintmax_t& value) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return !digits.empty() && error == std::errc{} && end == digits.data() + digits.size();
  };
  return colon != std::string_view::npos && parsed(text.substr(0, colon), device) &&
         parsed(text.substr(colon + 1), inode) && device == status.st_dev && inode == status.st_ino;
}

int terminalWidth(StandardStream stream) {
  const int columns = terminalSize(stream).ws_col;
  return columns > 0 ? columns : kDefaultWidth;
}

int terminalHeight(StandardStream stream) {
  const int rows = terminalSize(stream).ws_row;
  return rows > 0 ? rows : kDefaultHeight;
}

bool host::isOpenUnderName(NativeHandle handle, std::string_view fileName) {
  posix::HostPath path;
  if (!nameOpenAt(static_cast<int>(handle), path)) {
    return false;
  }
  const std::string_view name = path.text();
  return equalsInAnyCase(name.substr(name.find_last_of('/') + 1), fileName);
}

bool host::holdsUnderName(std::string_view directory, std::span<const std::string_view> fileNames,
                          const FileIdentity& file) {
  posix::HostPath spelt;
  spelt.append(directory.empty() ? kCurrentDirectory : directory);
  posix::HostPath found;
  if (directory.empty() || !posix::hostPathFor(directory, found)) {
    found = spelt;
  }
  return holdsIn(found, fileNames, file) || (found.text() != spelt.text() && holdsIn(spelt, fileNames, file));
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
