#include "platform/stream_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/posix/dos_names.h"
#include "platform/posix/file_identity.h"
#include "platform/posix/error_numbers.h"
#include "platform/posix/signals.h"
#include "platform/standard_streams.h"

namespace platform {

using posix::guardTemporaryName;
using posix::holdFileSizeSignal;
using posix::releaseFileSizeSignal;
using posix::releaseTemporaryName;

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr mode_t kNewFileMode = 0666;  // less the umask, as the shell's ">" makes it
constexpr mode_t kKeptModeBits = 01777;  // never set-user-ID or set-group-ID
constexpr mode_t kWriteBits = 0222;
constexpr int kMostLinksFollowed = 40;  // the kernel's own limit
constexpr std::string_view kInputIsOutput = "input file is output file";
constexpr std::string_view kLockedByAnother = "locked by another program that writes it";
constexpr std::string_view kNotLookedUp = "a directory of the name could not be searched";

// A temporary name of its own fixed length, short whatever the output's
// name, so that any name the file system takes works as an output.
constexpr std::string_view kTemporaryName = ".quellox-XXXXXX";
constexpr char kUniqueLetter = 'X';
constexpr std::string_view kNameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kMostNameTries = 100;

int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

Failure failureOf(int errorCode, posix::FileOperation operation = posix::FileOperation::create) {
  return FailureReport{std::strerror(errorCode), posix::errorNumberFor(errorCode, operation)};
}

// A standard stream closed at start, which a job needs.
Failure unusable(StandardStream stream) {
  const std::optional<std::string> why = whyUnusable(stream);
  return why ? Failure(FailureReport{*why, posix::errorNumberFor(EBADF, posix::FileOperation::create)}) : std::nullopt;
}

// The same file as an input: refused as DOS refused a file it could not share.
Failure inputIsOutput() {
  return FailureReport{std::string(kInputIsOutput), kAccessDenied};
}

// Another writer holds the file's lock, or has just put a file of its own
// in its place: a second writer leaves it to the first.
Failure lockedByAnother() {
  return FailureReport{std::string(kLockedByAnother), posix::errorNumberFor(EWOULDBLOCK, posix::FileOperation::lock)};
}

// Only a regular file is read while it is written, as cat(1) sees it: a
// terminal or /dev/null that is both input and output is no such file.
bool isOneOf(const struct stat& status, std::span<const FileIdentity> inputs) {
  return S_ISREG(status.st_mode) && std::find(inputs.begin(), inputs.end(), posix::identityOf(status)) != inputs.end();
}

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

std::string pathIn(const std::string& directory, std::string_view name) {
  return directory + (directory.ends_with('/') ? "" : "/") + std::string(name);
}

// The descriptor that a name stands for. Opened by name, the file behind
// it would be opened afresh: at its start, without the append of the
// shell's ">>".
std::optional<int> descriptorNamed(const std::string& path) {
  constexpr std::array<std::pair<std::string_view, int>, 3> kStreams{
      {{"/dev/stdin", STDIN_FILENO}, {"/dev/stdout", STDOUT_FILENO}, {"/dev/stderr", STDERR_FILENO}}};
  for (const auto& [name, descriptor] : kStreams) {
    if (path == name) {
      return descriptor;
    }
  }
  constexpr std::size_t kMostDigits = 9;
  for (const std::string_view directory : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string_view digits = std::string_view(path).substr(std::min(path.size(), directory.size()));
    if (path.starts_with(directory) && !digits.empty() && digits.size() <= kMostDigits &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::atoi(std::string(digits).c_str());
    }
  }
  return std::nullopt;
}

// The file that a name leads to through symbolic links, even one that does
// not exist yet: that file is replaced or made, and the link stays a link.
Failure followLinks(std::string& path) {
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return std::nullopt;  // what is wrong with the name shows when it is opened
    }
    std::array<char, PATH_MAX> target{};
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      return failureOf(errno);
    }
    if (static_cast<std::size_t>(length) == target.size()) {
      return failureOf(ENAMETOOLONG);
    }
    const std::string_view leadsTo(target.data(), static_cast<std::size_t>(length));
    path = leadsTo.starts_with('/') ? std::string(leadsTo) : pathIn(directoryOf(path), leadsTo);
  }
  return failureOf(ELOOP);
}

// A device or a FIFO, opened without waiting: a FIFO without a reader is
// not ready (ENXIO) at once, as quellox's bulletin is, instead of holding
// the run for ever. Written to, it waits for its reader again.
int openDevice(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return -1;
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

// The file at `path` opened only to hold its lock: for reading, or for
// writing where the user may write it and not read it. Nothing is changed.
int openToLock(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor >= 0 || errno != EACCES) {
    return descriptor;
  }
  return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// Whether the descriptor is open on the file that the path names now.
bool isFileAt(int descriptor, const std::string& path) {
  struct stat open {};
  return ::fstat(descriptor, &open) == 0 && posix::namesFile(path.c_str(), posix::identityOf(open));
}

void releaseLock(NativeHandle& lock) {
  if (lock != kNoHandle) {
    ::close(descriptorOf(std::exchange(lock, kNoHandle)));
  }
}

// The lock of quellox's bulletin (files.cpp) on the file at `path` now,
// unless `lock` holds it already; nothing to lock where there is no file.
// flock, exclusive, not waiting; the file locked must still be the one
// named, as another writer may have renamed its own over it meanwhile.
Failure lockFileAt(const std::string& path, NativeHandle& lock) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    return std::nullopt;  // nothing there to keep others from
  }
  if (lock != kNoHandle && isFileAt(descriptorOf(lock), path)) {
    return std::nullopt;
  }
  const int descriptor = openToLock(path);
  if (descriptor < 0) {
    return failureOf(errno);
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(descriptor);
    return error == EWOULDBLOCK ? lockedByAnother() : failureOf(error);
  }
  if (!isFileAt(descriptor, path)) {
    ::close(descriptor);
    return lockedByAnother();
  }
  releaseLock(lock);
  lock = descriptor;
  return std::nullopt;
}

// Whether standard output is this very file, to be written as the stream
// it is; a standard output closed at start is no file.
bool isStandardOutputFile(const struct stat& status) {
  struct stat output {};
  return !whyUnusable(StandardStream::output) && ::fstat(STDOUT_FILENO, &output) == 0 &&
         posix::identityOf(output) == posix::identityOf(status);
}

// Which of the replaced file's owner and group the new file does not have,
// and why, in words; nothing when it has both.
std::optional<std::string> ownershipNotKept(const struct stat& replaced, const struct stat& made, int chownError) {
  const bool ownerKept = made.st_uid == replaced.st_uid;
  const bool groupKept = made.st_gid == replaced.st_gid;
  if (ownerKept && groupKept) {
    return std::nullopt;
  }
  const std::string what = !ownerKept && !groupKept ? "owner and group" : !ownerKept ? "owner" : "group";
  return what + " not kept: " + std::strerror(chownError != 0 ? chownError : EPERM);
}

// The replaced file's owner, group and mode on the new one, as far as the
// process may set them: a group of the user's own is kept when the owner
// cannot be. Changing the owner first drops the set-ID bits, and they are
// not set again.
Failure keepOwnerAndMode(int descriptor, const struct stat& replaced, std::optional<std::string>& notKept) {
  int chownError = 0;
  if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
    chownError = errno;
    ::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid);  // failing, the group stays the user's
  }
  struct stat made {};
  if (::fchmod(descriptor, replaced.st_mode & kKeptModeBits) != 0 || ::fstat(descriptor, &made) != 0) {
    return failureOf(errno);
  }
  notKept = ownershipNotKept(replaced, made, chownError);
  return std::nullopt;
}

#ifdef O_TMPFILE
// A file without a name in the directory, which nothing can leave behind.
int openUnnamedFile(const std::string& directory) {
  return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
}

// The answers of a system or a file system without unnamed files.
bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR; }

// Gives the unnamed file a name: through /proc, which any user may do, or
// else by the descriptor itself, which needs privilege.
bool linkUnnamedFile(int descriptor, const std::string& name) {
  const std::string byProc = "/proc/self/fd/" + std::to_string(descriptor);
  if (::linkat(AT_FDCWD, byProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  return errno == ENOENT && ::linkat(descriptor, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}
#else
int openUnnamedFile(const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}
bool lacksUnnamedFiles(int) { return true; }
bool linkUnnamedFile(int, const std::string&) {
  errno = EOPNOTSUPP;
  return false;
}
#endif

// A temporary name in the directory, new for each try.
std::string temporaryNameIn(const std::string& directory, int attempt) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                       (static_cast<std::uint64_t>(::getpid()) << 16) ^
                       (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15ULL);
  std::string name(kTemporaryName);
  for (char& letter : name) {
    if (letter == kUniqueLetter) {
      letter = kNameLetters[bits % kNameLetters.size()];
      bits /= kNameLetters.size();
    }
  }
  return pathIn(directory, name);
}

// Links the unnamed file under a temporary name and renames that over the
// output, with every signal that can be held held between the two, so that
// the name cannot be left behind.
Failure linkAndRename(int descriptor, const std::string& finalPath) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  Failure failure = failureOf(EEXIST);
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    const std::string name = temporaryNameIn(directoryOf(finalPath), attempt);
    if (!linkUnnamedFile(descriptor, name)) {
      failure = failureOf(errno);
      if (errno == EEXIST) {
        continue;
      }
      break;
    }
    failure = std::nullopt;
    if (::rename(name.c_str(), finalPath.c_str()) != 0) {
      failure = failureOf(errno);
      ::unlink(name.c_str());
    }
    break;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return failure;
}

}  // namespace

// A name of an open descriptor (/dev/stdin, /dev/fd/0) is read through that
// descriptor, as "-" is: opened afresh it would be another file when the
// stream was closed at start and is held by the null device.
InputStream InputStream::open(const std::string& path, Failure& failure) {
  const std::optional<int> stream = path == kStandardStreamName ? STDIN_FILENO : descriptorNamed(path);
  if (stream == STDIN_FILENO) {
    failure = unusable(StandardStream::input);
  }
  const int descriptor = stream ? *stream : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  struct stat status {};
  if (!failure && (descriptor < 0 || ::fstat(descriptor, &status) != 0)) {
    failure = failureOf(errno, posix::FileOperation::open);
  }
  return InputStream(descriptor, !stream && descriptor >= 0, posix::identityOf(status));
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
      return failureOf(errno, posix::FileOperation::read);  // a directory fails here, with EISDIR
    }
    piece.resize(static_cast<std::size_t>(got));
    return std::nullopt;
  }
}

Failure refuseStandardOutputAsInput(const InputStream& input) {
  struct stat output {};
  if (whyUnusable(StandardStream::output) || ::fstat(STDOUT_FILENO, &output) != 0 ||
      !isOneOf(output, std::span(&input.identity(), 1))) {
    return std::nullopt;
  }
  return inputIsOutput();
}

OutputFile OutputFile::open(const std::string& path, std::span<const FileIdentity> inputs, Failure& failure) {
  const std::optional<int> stream = path == kStandardStreamName ? STDOUT_FILENO : descriptorNamed(path);
  if (stream) {
    struct stat status {};
    failure = *stream == STDOUT_FILENO ? unusable(StandardStream::output) : std::nullopt;
    if (!failure && ::fstat(*stream, &status) != 0) {
      failure = failureOf(errno);
    } else if (!failure && isOneOf(status, inputs)) {
      failure = inputIsOutput();
    }
    return failure ? OutputFile(kNoHandle, false, false) : OutputFile(*stream, false, *stream == STDOUT_FILENO);
  }
  std::string finalPath = path;
  if ((failure = followLinks(finalPath))) {
    return OutputFile(kNoHandle, false, false);
  }
  struct stat existing {};
  const bool exists = ::stat(finalPath.c_str(), &existing) == 0;
  if (exists && isOneOf(existing, inputs)) {
    failure = inputIsOutput();
    return OutputFile(kNoHandle, false, false);
  }
  if (exists && isStandardOutputFile(existing)) {
    return OutputFile(STDOUT_FILENO, false, true);
  }
  if (exists && S_ISDIR(existing.st_mode)) {
    failure = failureOf(EISDIR);
    return OutputFile(kNoHandle, false, false);
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a FIFO cannot be replaced, and must not be.
    const int descriptor = openDevice(finalPath);
    if (descriptor < 0) {
      failure = failureOf(errno);
    }
    return OutputFile(descriptor, descriptor >= 0, false);
  }
  // A file without a write bit is read-only, for root too, as on DOS; it is
  // not replaced behind its owner's back.
  if (exists && (existing.st_mode & kWriteBits) == 0) {
    failure = failureOf(EACCES);
    return OutputFile(kNoHandle, false, false);
  }
  if (exists && ::access(finalPath.c_str(), W_OK) != 0) {
    failure = failureOf(errno);  // EROFS on a read-only mount, EACCES for another's file
    return OutputFile(kNoHandle, false, false);
  }
  OutputFile locked(kNoHandle, false, false);
  if ((failure = lockFileAt(finalPath, locked.lock_))) {
    return OutputFile(kNoHandle, false, false);
  }
  const std::string directory = directoryOf(finalPath);
  Placing placing = Placing::linkedAndRenamed;
  std::string temporaryPath;
  int descriptor = openUnnamedFile(directory);
  if (descriptor < 0 && lacksUnnamedFiles(errno)) {
    placing = Placing::renamed;
    temporaryPath = pathIn(directory, kTemporaryName);
    descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
  }
  if (descriptor < 0) {
    failure = failureOf(errno);
    return OutputFile(kNoHandle, false, false);
  }
  OutputFile output(descriptor, true, false);
  output.placing_ = placing;
  output.finalPath_ = finalPath;
  output.lock_ = std::exchange(locked.lock_, kNoHandle);
  output.temporaryPath_ = temporaryPath;
  if (placing == Placing::renamed) {
    guardTemporaryName(temporaryPath);
  }
  holdFileSizeSignal();
  if (exists) {
    failure = keepOwnerAndMode(descriptor, existing, output.notKept_);
  } else if (placing == Placing::renamed && ::fchmod(descriptor, kNewFileMode & ~currentUmask()) != 0) {
    failure = failureOf(errno);
  }
  if (failure) {
    output.abandon();
  }
  return output;
}

OutputFile OutputFile::openDosName(std::string_view dosName, std::span<const FileIdentity> inputs,
                                   Failure& failure) {
  posix::HostPath path;
  if (const ErrorNumber error = posix::hostPathFor(dosName, path); error != kNoError) {
    failure = FailureReport{path.tooLong() ? std::strerror(ENAMETOOLONG) : std::string(kNotLookedUp), error};
    return OutputFile(kNoHandle, false, false);
  }
  return open(std::string(path.text()), inputs, failure);
}

void OutputFile::abandon() {
  if (owned_) {
    ::close(descriptorOf(handle_));
    owned_ = false;
  }
  releaseLock(lock_);
  if (placing_ == Placing::renamed) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    releaseTemporaryName();
  }
  if (placing_ != Placing::direct) {
    releaseFileSizeSignal();
  }
  placing_ = Placing::direct;
  handle_ = kNoHandle;
}

Failure OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptorOf(handle_), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put < 0) {
      return failureOf(errno);
    }
    if (put == 0) {
      return failureOf(ENOSPC);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return std::nullopt;
}

Failure OutputFile::complete() {
  const int descriptor = descriptorOf(handle_);
  const bool close = owned_;
  owned_ = false;
  if (placing_ == Placing::direct) {
    return close && ::close(descriptor) != 0 ? failureOf(errno) : std::nullopt;
  }
  Failure failure = ::fsync(descriptor) != 0 ? failureOf(errno) : lockFileAt(finalPath_, lock_);
  if (!failure && placing_ == Placing::linkedAndRenamed) {
    failure = linkAndRename(descriptor, finalPath_);
  }
  if (::close(descriptor) != 0 && !failure) {
    failure = failureOf(errno);
  }
  if (!failure && placing_ == Placing::renamed && ::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    failure = failureOf(errno);
  }
  if (failure) {
    abandon();
    return failure;
  }
  if (placing_ == Placing::renamed) {
    temporaryPath_.clear();
    releaseTemporaryName();
  }
  releaseLock(lock_);
  placing_ = Placing::direct;
  releaseFileSizeSignal();
  return std::nullopt;
}

}  // namespace platform
