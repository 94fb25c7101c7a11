#include "platform/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/posix/error_numbers.h"
#include "platform/posix/file_identity.h"

namespace platform {

namespace {

constexpr mode_t kOrdinaryFileMode = 0666;  // the umask decides the rest

struct NetworkFileSystem {
  unsigned long magic;  // statfs's f_type, from <linux/magic.h> and the file systems' own sources
  const char* name;
};

constexpr std::array kNetworkFileSystems{
    NetworkFileSystem{0x6969, "nfs"},
    NetworkFileSystem{0x517B, "smb"},
    NetworkFileSystem{0xFF534D42, "cifs"},
    NetworkFileSystem{0xFE534D42, "smb2"},
    NetworkFileSystem{0x564C, "ncp"},
    NetworkFileSystem{0x5346414F, "afs"},
    NetworkFileSystem{0x6B414653, "afs"},
    NetworkFileSystem{0x73757245, "coda"},
    NetworkFileSystem{0x01021997, "9p"},
    NetworkFileSystem{0x00C36400, "ceph"},
    NetworkFileSystem{0x0BD00BD0, "lustre"},
    NetworkFileSystem{0x47504653, "gpfs"},
};

std::optional<unsigned long> fileSystemTypeAt(const std::string& path) {
  struct statfs facts {};
  if (::statfs(path.c_str(), &facts) != 0) {
    return std::nullopt;
  }
  return static_cast<unsigned long>(facts.f_type);
}

}  // namespace

Result<FileIdentity> openOrCreateStoreFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kOrdinaryFileMode);
  if (descriptor < 0) {
    return posix::failureOf(errno, posix::FileOperation::create);
  }
  struct stat status {};
  const bool known = ::fstat(descriptor, &status) == 0;
  const int error = errno;
  ::close(descriptor);
  if (!known) {
    return posix::failureOf(error, posix::FileOperation::open);
  }
  if (!S_ISREG(status.st_mode)) {
    return Failure::ofProgram("not a regular file", kAccessDenied);
  }
  return posix::identityOf(status);
}

std::optional<std::string> networkFileSystemAt(const std::string& path) {
  std::optional<unsigned long> type = fileSystemTypeAt(path);
  if (!type) {
    const std::string directory = std::filesystem::path(path).parent_path().string();
    type = fileSystemTypeAt(directory.empty() ? "." : directory);
  }
  if (!type) {
    return std::nullopt;
  }
  for (const NetworkFileSystem& system : kNetworkFileSystems) {
    if (system.magic == (*type & 0xFFFFFFFFUL)) {
      return system.name;
    }
  }
  return std::nullopt;
}

}  // namespace platform
