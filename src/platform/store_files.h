#pragma once

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/result.h"

/// What a database that keeps its own file (the board's history store)
/// asks of the system before the database engine opens it by name.
namespace platform {

/// Opens the file named, creating it empty where nothing is, and tells
/// which file it is; an existing file is left as it was. The name is taken
/// as the system takes it. A file that this user may not write is 5, a
/// missing directory 3, a read-only file system 150.
Result<FileIdentity> openOrCreateStoreFile(const std::string& path);

/// The kind of network file system that the file named, or the directory
/// it would be made in, lies on ("nfs", "cifs", "a network drive"), on
/// which a database's shared-memory journal does not work; nothing on a
/// local disk, or where the system cannot tell.
std::optional<std::string> networkFileSystemAt(const std::string& path);

}  // namespace platform
