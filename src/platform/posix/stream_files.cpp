#include "platform/stream_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/host_files.h"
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
constexpr mode_t kScratchFileMode = 0600;  // the user's alone, as mkstemp makes it
constexpr const char* kSystemTemporaryDirectory = "/tmp";
constexpr mode_t kKeptModeBits = 01777;  // never set-user-ID or set-group-ID
constexpr mode_t kWriteBits = 0222;
constexpr int kMostLinksFollowed = 40;  // the kernel's own limit
constexpr std::string_view kLockedByAnother = "locked by another program that writes it";

// A temporary name of its own fixed length, short whatever the output's
// name, so that any name the file system takes works as an output.
constexpr std::string_view kTemporaryName = ".quellox-XXXXXX";
constexpr char kUniqueLetter = 'X';
constexpr std::string_view kNameLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kMostNameTries = 100;

int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

// The failures of an output, which errno tells as for a file created.
Failure failureOf(int errorCode) { return posix::failureOf(errorCode, posix::FileOperation::create); }

// Another writer holds the file's lock, or has just put a file of its own
// in its place: a second writer leaves it to the first.
Failure lockedByAnother() {
  return Failure::ofProgram(kLockedByAnother, posix::errorNumberFor(EWOULDBLOCK, posix::FileOperation::lock));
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

}  // namespace

std::optional<NativeHandle> host::descriptorNamed(const std::string& path) {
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

Result<FileIdentity> host::identityOpenAt(NativeHandle handle) {
  struct stat status {};
  if (::fstat(descriptorOf(handle), &status) != 0) {
    return posix::failureOf(errno, posix::FileOperation::open);
  }
  return posix::identityOf(status);
}

Result<std::optional<FileIdentity>> host::diskFileOpenAt(NativeHandle handle) {
  struct stat status {};
  if (::fstat(descriptorOf(handle), &status) != 0) {
    return failureOf(errno);
  }
  return S_ISREG(status.st_mode) ? std::optional(posix::identityOf(status)) : std::nullopt;
}

Result<std::optional<ContentStamp>> host::contentStampOpenAt(NativeHandle handle) {
  struct stat status {};
  if (::fstat(descriptorOf(handle), &status) != 0) {
    return posix::failureOf(errno, posix::FileOperation::read);
  }
  if (!S_ISREG(status.st_mode)) {
    return std::optional<ContentStamp>();
  }
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return std::optional(ContentStamp{static_cast<std::int64_t>(status.st_size),
                                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                                        status.st_mtim.tv_nsec});
}

Result<NativeHandle> host::openToRead(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return posix::failureOf(errno, posix::FileOperation::open);
  }
  return descriptor;
}

// Through symbolic links, a link at a time, as far as the kernel would go.
Result<std::string> host::outputTarget(const std::string& name) {
  std::string path = name;
  for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;  // what is wrong with the name shows when it is opened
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

host::NameFacts host::factsAt(const std::string& target) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    return {};
  }
  const NameKind kind = S_ISREG(status.st_mode)   ? NameKind::regular
                        : S_ISDIR(status.st_mode) ? NameKind::directory
                                                  : NameKind::device;
  return {kind, posix::identityOf(status), (status.st_mode & kWriteBits) == 0};
}

Failure host::directoryRefused() { return failureOf(EISDIR); }

Failure host::readOnlyRefused() { return failureOf(EACCES); }

namespace {

// A device or a FIFO, opened without waiting: a FIFO without a reader is
// not ready (ENXIO) at once, as quellox's bulletin is, instead of holding
// the run for ever. Written to, it waits for its reader again.
int openDeviceNamed(const std::string& path) {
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
Result<void> lockFileAt(const std::string& path, NativeHandle& lock) {
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
    return {};  // nothing there to keep others from
  }
  if (lock != kNoHandle && isFileAt(descriptorOf(lock), path)) {
    return {};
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
  return {};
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
Result<void> keepOwnerAndMode(int descriptor, const struct stat& replaced, std::optional<std::string>& notKept) {
  int chownError = 0;
  if (::fchown(descriptor, replaced.st_uid, replaced.st_gid) != 0) {
    chownError = errno;
    if (::fchown(descriptor, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
      chownError = errno;  // the group stays the user's too
    }
  }
  struct stat made {};
  if (::fchmod(descriptor, replaced.st_mode & kKeptModeBits) != 0 || ::fstat(descriptor, &made) != 0) {
    return failureOf(errno);
  }
  notKept = ownershipNotKept(replaced, made, chownError);
  return {};
}

#ifdef O_TMPFILE
// A file without a name in the directory, which nothing can leave behind;
// `access` is O_WRONLY or O_RDWR, with O_EXCL for one never to be named.
int openUnnamedFile(const std::string& directory, int access, mode_t mode) {
  return ::open(directory.c_str(), O_TMPFILE | access | O_CLOEXEC, mode);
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
int openUnnamedFile(const std::string&, int, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}
bool lacksUnnamedFiles(int) { return true; }
bool linkUnnamedFile(int, const std::string&) {
  errno = EOPNOTSUPP;
  return false;
}
#endif

// Hands every byte to the file; one that takes none is full.
Result<void> writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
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
  return {};
}

// The system's directory for temporary files, as the user's TMPDIR names it.
std::string temporaryDirectory() {
  const char* const named = std::getenv("TMPDIR");
  return named != nullptr && *named != '\0' ? named : kSystemTemporaryDirectory;
}

// A file for reading and writing in the directory that nothing can reach by
// a name: unnamed from the start where the system can, else named and
// unlinked at once, with every signal that can be held held between the
// two, so that the name cannot be left behind.
int openNamelessFile(const std::string& directory) {
  const int unnamed = openUnnamedFile(directory, O_RDWR | O_EXCL, kScratchFileMode);
  if (unnamed >= 0 || !lacksUnnamedFiles(errno)) {
    return unnamed;
  }
  std::string path = pathIn(directory, kTemporaryName);
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
  const int error = errno;
  if (descriptor >= 0) {
    ::unlink(path.c_str());
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return descriptor;
}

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
Result<void> linkAndRename(int descriptor, const std::string& finalPath) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  Result<void> failure = failureOf(EEXIST);
  for (int attempt = 0; attempt < kMostNameTries; ++attempt) {
    const std::string name = temporaryNameIn(directoryOf(finalPath), attempt);
    if (!linkUnnamedFile(descriptor, name)) {
      failure = failureOf(errno);
      if (errno == EEXIST) {
        continue;
      }
      break;
    }
    failure = {};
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

void InputStream::closeHandle() { ::close(descriptorOf(handle_)); }

Result<ScratchFile> ScratchFile::open() {
  const int descriptor = openNamelessFile(temporaryDirectory());
  if (descriptor < 0) {
    return failureOf(errno);
  }
  holdFileSizeSignal();
  return ScratchFile(descriptor);
}

void ScratchFile::close() {
  if (handle_ != kNoHandle) {
    ::close(descriptorOf(std::exchange(handle_, kNoHandle)));
    releaseFileSizeSignal();
  }
}

Result<void> ScratchFile::write(std::string_view bytes) { return writeAll(descriptorOf(handle_), bytes); }

Result<void> ScratchFile::readBack(std::string& piece) {
  piece.resize(kPieceSize);
  for (;;) {
    const ssize_t got = ::pread(descriptorOf(handle_), piece.data(), piece.size(), static_cast<off_t>(readFrom_));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      piece.clear();
      return posix::failureOf(errno, posix::FileOperation::read);
    }
    piece.resize(static_cast<std::size_t>(got));
    readFrom_ += got;
    return {};
  }
}

Result<void> InputStream::read(std::string& piece) {
  piece.resize(kPieceSize);
  for (;;) {
    const ssize_t got = ::read(descriptorOf(handle_), piece.data(), piece.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      piece.clear();
      return posix::failureOf(errno, posix::FileOperation::read);  // a directory fails here, with EISDIR
    }
    piece.resize(static_cast<std::size_t>(got));
    return {};
  }
}

Result<NativeHandle> host::holdToReplace(const std::string& target, const NameFacts& facts) {
  if (facts.kind != NameKind::none && ::access(target.c_str(), W_OK) != 0) {
    return failureOf(errno);  // EROFS on a read-only mount, EACCES for another's file
  }
  NativeHandle lock = kNoHandle;
  if (const auto locked = lockFileAt(target, lock); !locked) {
    return locked.failure();
  }
  return lock;
}

Result<OutputFile> OutputFile::openDevice(const std::string& target) {
  const int descriptor = openDeviceNamed(target);
  if (descriptor < 0) {
    return failureOf(errno);
  }
  return OutputFile(descriptor, true, false);
}

// Beside the file named, so that the rename is within one file system.
Result<void> OutputFile::openTemporaryFile(const std::string& target) {
  const std::string directory = directoryOf(target);
  Placing placing = Placing::linkedAndRenamed;
  std::string temporaryPath;
  int descriptor = openUnnamedFile(directory, O_WRONLY, kNewFileMode);
  if (descriptor < 0 && lacksUnnamedFiles(errno)) {
    placing = Placing::renamed;
    temporaryPath = pathIn(directory, kTemporaryName);
    descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
  }
  if (descriptor < 0) {
    return failureOf(errno);
  }
  handle_ = descriptor;
  owned_ = true;
  placing_ = placing;
  finalPath_ = target;
  temporaryPath_ = temporaryPath;
  if (placing == Placing::renamed) {
    guardTemporaryName(temporaryPath);
  }
  holdFileSizeSignal();
  struct stat replaced {};
  if (::stat(target.c_str(), &replaced) == 0) {
    return keepOwnerAndMode(descriptor, replaced, notKept_);
  }
  if (placing == Placing::renamed && ::fchmod(descriptor, kNewFileMode & ~currentUmask()) != 0) {
    return failureOf(errno);
  }
  return {};
}

Result<OutputFile> OutputFile::openDosName(std::string_view dosName, std::span<const FileIdentity> inputs) {
  posix::HostPath path;
  if (const auto found = posix::hostPathFor(dosName, path); !found) {
    return found.failure();
  }
  return open(std::string(path.text()), inputs);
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

Result<void> OutputFile::write(std::string_view bytes) { return writeAll(descriptorOf(handle_), bytes); }

// A terminal takes text as the bytes it is.
Result<void> OutputFile::writeText(std::string_view text) { return write(text); }

Result<void> OutputFile::complete() {
  const int descriptor = descriptorOf(handle_);
  const bool close = owned_;
  owned_ = false;
  if (placing_ == Placing::direct) {
    return close && ::close(descriptor) != 0 ? failureOf(errno) : Result<void>();
  }
  Result<void> done = ::fsync(descriptor) != 0 ? failureOf(errno) : lockFileAt(finalPath_, lock_);
  if (done && placing_ == Placing::linkedAndRenamed) {
    done = linkAndRename(descriptor, finalPath_);
  }
  if (::close(descriptor) != 0 && done) {
    done = failureOf(errno);
  }
  if (done && placing_ == Placing::renamed && ::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    done = failureOf(errno);
  }
  if (!done) {
    abandon();
    return done;
  }
  if (placing_ == Placing::renamed) {
    temporaryPath_.clear();
    releaseTemporaryName();
  }
  releaseLock(lock_);
  placing_ = Placing::direct;
  releaseFileSizeSignal();
  return {};
}

}  // namespace platform
