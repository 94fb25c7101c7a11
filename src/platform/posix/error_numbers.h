#pragma once

#include "platform/error_numbers.h"
#include "platform/result.h"

/// The one place where errno values become DOS error numbers; private to the
/// POSIX layer of the platform.
namespace platform::posix {

/// What was being done when errno was set; EIO, ENOENT and EWOULDBLOCK mean
/// different things for different operations.
enum class FileOperation { open, create, lock, read, write };

/// Maps an errno value to its DOS error number. For ENOENT on an open,
/// `parentDirectoryExists` tells a missing file (2) from a missing path (3);
/// a create that finds no such file can only have missed a directory (3).
ErrorNumber errorNumberFor(int errorCode, FileOperation operation, bool parentDirectoryExists = true);

/// The failure that errno tells, with its DOS error number as above.
Failure failureOf(int errorCode, FileOperation operation, bool parentDirectoryExists = true);

}  // namespace platform::posix
