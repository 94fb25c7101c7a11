#include "platform/posix/error_numbers.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace platform::posix {

namespace {

struct ErrnoMapping {
  int errorCode;
  ErrorNumber number;
};

// ENOENT, EIO and EWOULDBLOCK depend on the operation and are decided in
// errorNumberFor.
constexpr std::array kErrnoTable{
    ErrnoMapping{ENOTDIR, kPathNotFound},   ErrnoMapping{ENAMETOOLONG, kPathNotFound},
    ErrnoMapping{ELOOP, kPathNotFound},     ErrnoMapping{EMFILE, kTooManyOpenFiles},
    ErrnoMapping{ENFILE, kTooManyOpenFiles}, ErrnoMapping{EACCES, kAccessDenied},
    ErrnoMapping{EPERM, kAccessDenied},     ErrnoMapping{EISDIR, kAccessDenied},
    ErrnoMapping{ETXTBSY, kAccessDenied},   ErrnoMapping{EBUSY, kAccessDenied},
    ErrnoMapping{ENOSPC, kDiskWriteError},  ErrnoMapping{EDQUOT, kDiskWriteError},
    ErrnoMapping{EFBIG, kDiskWriteError},   ErrnoMapping{EROFS, kWriteProtected},
    ErrnoMapping{ENXIO, kDriveNotReady},    ErrnoMapping{ENODEV, kDriveNotReady},
    ErrnoMapping{ESPIPE, kSeekError},
};

}  // namespace

ErrorNumber errorNumberFor(int errorCode, FileOperation operation, bool parentDirectoryExists) {
  if (errorCode == ENOENT) {
    return operation != FileOperation::create && parentDirectoryExists ? kFileNotFound : kPathNotFound;
  }
  if (errorCode == EWOULDBLOCK && operation == FileOperation::lock) {
    return kAccessDenied;  // another run holds the file: the DOS sharing violation
  }
  if (errorCode == EIO) {
    return operation == FileOperation::read ? kDataError : kWriteFault;
  }
  for (const auto& mapping : kErrnoTable) {
    if (mapping.errorCode == errorCode) {
      return mapping.number;
    }
  }
  return kGeneralFailure;
}

Failure failureOf(int errorCode, FileOperation operation, bool parentDirectoryExists) {
  return Failure::ofSystem(static_cast<SystemErrorCode>(errorCode),
                           errorNumberFor(errorCode, operation, parentDirectoryExists));
}

}  // namespace platform::posix

namespace platform {

std::string Failure::words() const {
  return ownWords_.empty() ? std::strerror(static_cast<int>(systemCode_)) : std::string(ownWords_);
}

}  // namespace platform
