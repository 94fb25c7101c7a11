#pragma once

#include <cstdint>
#include <string>

#include "platform/error_numbers.h"
#include "platform/result.h"

/// The one place where Windows system error codes (GetLastError) become DOS
/// error numbers; private to the Windows layer of the platform. The codes of
/// the DOS file errors are the DOS numbers themselves.
namespace platform::win32 {

/// Maps a system error code to its DOS error number.
ErrorNumber errorNumberFor(std::uint32_t systemErrorCode);

/// The failure that a system error code tells, with its DOS error number.
Failure failureOf(std::uint32_t systemErrorCode);

/// The failure of the calling thread's last system error.
Failure lastFailure();

/// The system's own words for a system error code ("Access is denied"), as
/// strerror gives them on POSIX, for programs that show them to the user.
std::string systemWordsFor(std::uint32_t systemErrorCode);

}  // namespace platform::win32
