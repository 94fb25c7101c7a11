#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/files.h"

namespace platform::posix {

/// The identity of the file that a stat describes: its device and inode.
inline FileIdentity identityOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

/// Whether `path` names the file of that identity now (a name another
/// writer renamed a file of its own to names another).
inline bool namesFile(const char* path, const FileIdentity& identity) {
  struct stat named {};
  return ::stat(path, &named) == 0 && identityOf(named) == identity;
}

}  // namespace platform::posix
