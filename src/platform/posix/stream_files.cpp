#include "platform/stream_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/error_numbers.h"

namespace platform {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::string_view kStandardInputName = "-";
constexpr mode_t kNewFileMode = 0666;  // less the umask, as the shell's ">" makes it
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kWriteBits = 0222;

int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

Failure failureOf(int errorCode) { return std::string(std::strerror(errorCode)); }

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

std::string directoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link leads to is the one replaced, so that the link
// stays a link.
std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// While a passing file exists, a signal that ends the process removes it
// first, and the file-size limit fails the write that meets it (EFBIG)
// instead of ending the process. A program writes one output at a time, so
// one passing file is kept here, where the handler can reach it.
constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char guardedPath[PATH_MAX];
volatile std::sig_atomic_t pathGuarded = 0;
std::array<struct sigaction, kEndingSignals.size()> actionsBefore;
struct sigaction fileSizeActionBefore;

extern "C" void removePassingFileAndEnd(int signalNumber) {
  if (pathGuarded != 0) {
    ::unlink(guardedPath);
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signalNumber, &byDefault, nullptr);
  ::raise(signalNumber);  // delivered as the handler returns
}

void guardPassingFile(const std::string& path) {
  if (path.size() >= sizeof guardedPath) {
    return;  // mkostemp could not have made it
  }
  path.copy(guardedPath, path.size());
  guardedPath[path.size()] = '\0';
  pathGuarded = 1;
  struct sigaction removing {};
  removing.sa_handler = removePassingFileAndEnd;
  sigemptyset(&removing.sa_mask);
  for (std::size_t at = 0; at < kEndingSignals.size(); ++at) {
    ::sigaction(kEndingSignals[at], nullptr, &actionsBefore[at]);
    if (actionsBefore[at].sa_handler != SIG_IGN) {  // ignored by nohup, say: it stays so
      ::sigaction(kEndingSignals[at], &removing, nullptr);
    }
  }
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignoring, &fileSizeActionBefore);
}

void releasePassingFile() {
  if (pathGuarded == 0) {
    return;
  }
  for (std::size_t at = 0; at < kEndingSignals.size(); ++at) {
    ::sigaction(kEndingSignals[at], &actionsBefore[at], nullptr);
  }
  ::sigaction(SIGXFSZ, &fileSizeActionBefore, nullptr);
  pathGuarded = 0;
}

void closeKeepingErrno(int descriptor) {
  const int error = errno;
  ::close(descriptor);
  errno = error;
}

}  // namespace

InputStream InputStream::open(const std::string& path, Failure& failure) {
  if (path == kStandardInputName) {
    return InputStream(STDIN_FILENO, false);
  }
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    failure = failureOf(errno);
  }
  return InputStream(descriptor, descriptor >= 0);
}

void InputStream::closeHandle() { ::close(descriptorOf(handle_)); }

Failure InputStream::read(std::string& piece) {
  piece.resize(kPieceSize);
  for (;;) {
    const ssize_t got = ::read(descriptorOf(handle_), piece.data(), piece.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      piece.clear();
      return failureOf(errno);  // a directory fails here, with EISDIR
    }
    piece.resize(static_cast<std::size_t>(got));
    return std::nullopt;
  }
}

OutputFile OutputFile::standardOutput() { return OutputFile(STDOUT_FILENO, "", "", false); }

namespace {

using posix::errorNumberFor;
using posix::FileOperation;

}  // namespace

OutputFile OutputFile::create(const std::string& path, Failure& failure) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    failure = failureOf(EISDIR);
    return refused(errorNumberFor(EISDIR, FileOperation::create));
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a FIFO cannot be replaced, and must not be.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
      failure = failureOf(errno);
      return refused(errorNumberFor(errno, FileOperation::open));
    }
    return OutputFile(descriptor, "", path, true);
  }
  // A file without a write bit is read-only, for root too, as on DOS; it is
  // not replaced behind its owner's back.
  if (exists && ((existing.st_mode & kWriteBits) == 0 || ::access(path.c_str(), W_OK) != 0)) {
    failure = failureOf(EACCES);
    return refused(kAccessDenied);
  }
  const std::string finalPath = exists ? resolvedPath(path) : path;
  std::string passingPath = directoryOf(finalPath) + "/." + baseNameOf(finalPath) + ".XXXXXX";
  const int descriptor = ::mkostemp(passingPath.data(), O_CLOEXEC);
  if (descriptor < 0) {
    failure = failureOf(errno);
    return refused(errorNumberFor(errno, FileOperation::create));
  }
  guardPassingFile(passingPath);
  const mode_t mode = exists ? existing.st_mode & kPermissionBits : kNewFileMode & ~currentUmask();
  if (::fchmod(descriptor, mode) != 0) {
    const int error = errno;
    failure = failureOf(error);
    ::close(descriptor);
    ::unlink(passingPath.c_str());
    releasePassingFile();
    return refused(errorNumberFor(error, FileOperation::create));
  }
  return OutputFile(descriptor, passingPath, finalPath, true);
}

void OutputFile::abandon() {
  if (owned_) {
    ::close(descriptorOf(handle_));
    owned_ = false;
  }
  if (!passingPath_.empty()) {
    ::unlink(passingPath_.c_str());
    passingPath_.clear();
    releasePassingFile();
  }
  handle_ = kNoHandle;
}

Failure OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptorOf(handle_), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0) {
      errorNumber_ = errorNumberFor(errno, FileOperation::write);
      return failureOf(errno);
    }
    if (put == 0) {
      errorNumber_ = kDiskWriteError;
      return failureOf(ENOSPC);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

Failure OutputFile::complete() {
  if (passingPath_.empty()) {
    const bool close = owned_;
    owned_ = false;
    if (close && ::close(descriptorOf(handle_)) != 0) {
      errorNumber_ = errorNumberFor(errno, FileOperation::write);
      return failureOf(errno);
    }
    return std::nullopt;
  }
  const int descriptor = descriptorOf(handle_);
  owned_ = false;
  if (::fsync(descriptor) != 0) {
    closeKeepingErrno(descriptor);
    errorNumber_ = errorNumberFor(errno, FileOperation::write);
    const Failure failure = failureOf(errno);
    abandon();
    return failure;
  }
  if (::close(descriptor) != 0 || ::rename(passingPath_.c_str(), finalPath_.c_str()) != 0) {
    errorNumber_ = errorNumberFor(errno, FileOperation::write);
    const Failure failure = failureOf(errno);
    abandon();
    return failure;
  }
  passingPath_.clear();
  releasePassingFile();
  return std::nullopt;
}

}  // namespace platform
