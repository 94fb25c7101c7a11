#include "platform/win32/error_numbers.h"

#include <windows.h>

#include <array>
#include <cstddef>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

struct SystemErrorMapping {
  DWORD systemErrorCode;
  ErrorNumber number;
};

// A name that cannot be a path (a bad character, too long, a drive that is
// not there) is a path not found, as a missing directory is.
constexpr std::array kSystemErrorTable{
    SystemErrorMapping{ERROR_FILE_NOT_FOUND, kFileNotFound},
    SystemErrorMapping{ERROR_PATH_NOT_FOUND, kPathNotFound},
    SystemErrorMapping{ERROR_INVALID_DRIVE, kPathNotFound},
    SystemErrorMapping{ERROR_INVALID_NAME, kPathNotFound},
    SystemErrorMapping{ERROR_BAD_PATHNAME, kPathNotFound},
    SystemErrorMapping{ERROR_FILENAME_EXCED_RANGE, kPathNotFound},
    SystemErrorMapping{ERROR_DIRECTORY, kPathNotFound},
    SystemErrorMapping{ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
    SystemErrorMapping{ERROR_ACCESS_DENIED, kAccessDenied},
    SystemErrorMapping{ERROR_SHARING_VIOLATION, kAccessDenied},
    SystemErrorMapping{ERROR_LOCK_VIOLATION, kAccessDenied},
    SystemErrorMapping{ERROR_HANDLE_DISK_FULL, kDiskWriteError},
    SystemErrorMapping{ERROR_DISK_FULL, kDiskWriteError},
    SystemErrorMapping{ERROR_WRITE_PROTECT, kWriteProtected},
    SystemErrorMapping{ERROR_NOT_READY, kDriveNotReady},
    SystemErrorMapping{ERROR_CRC, kDataError},
    SystemErrorMapping{ERROR_SEEK, kSeekError},
    SystemErrorMapping{ERROR_WRITE_FAULT, kWriteFault},
};

constexpr std::size_t kLongestSystemWords = 512;

}  // namespace

ErrorNumber errorNumberFor(std::uint32_t systemErrorCode) {
  for (const auto& mapping : kSystemErrorTable) {
    if (mapping.systemErrorCode == systemErrorCode) {
      return mapping.number;
    }
  }
  return kGeneralFailure;
}

Failure failureOf(std::uint32_t systemErrorCode) {
  return Failure::ofSystem(systemErrorCode, errorNumberFor(systemErrorCode));
}

Failure lastFailure() { return failureOf(::GetLastError()); }

// In UTF-8, as the programs' messages are; a text too long for the buffer
// fails the call, which then gives the code.
std::string systemWordsFor(std::uint32_t systemErrorCode) {
  std::array<wchar_t, kLongestSystemWords> text{};
  DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  systemErrorCode, 0, text.data(), static_cast<DWORD>(text.size()), nullptr);
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.')) {
    --length;
  }
  return length > 0 ? utf8FromWide({text.data(), length}) : "system error " + std::to_string(systemErrorCode);
}

}  // namespace platform::win32

namespace platform {

std::string Failure::words() const {
  return ownWords_.empty() ? win32::systemWordsFor(systemCode_) : std::string(ownWords_);
}

}  // namespace platform
