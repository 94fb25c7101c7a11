#pragma once

#include <cstdint>

/// DOS error numbers: what every file operation of the program yields, and
/// the program's exit code after a runtime error stop. Each system's layer of
/// the platform maps its own errors onto them, in one table of its own.
namespace platform {

using ErrorNumber = std::uint8_t;

inline constexpr ErrorNumber kNoError = 0;
inline constexpr ErrorNumber kFileNotFound = 2;
inline constexpr ErrorNumber kPathNotFound = 3;
inline constexpr ErrorNumber kTooManyOpenFiles = 4;
inline constexpr ErrorNumber kAccessDenied = 5;
inline constexpr ErrorNumber kDiskReadError = 100;
inline constexpr ErrorNumber kDiskWriteError = 101;
// Device faults are 150 plus the DOS critical-error code.
inline constexpr ErrorNumber kWriteProtected = 150;
inline constexpr ErrorNumber kDriveNotReady = 152;
inline constexpr ErrorNumber kDataError = 154;
inline constexpr ErrorNumber kSeekError = 156;
inline constexpr ErrorNumber kWriteFault = 160;
inline constexpr ErrorNumber kGeneralFailure = 162;
// Not the system's: users.cnf holds more records than the 32-bit count of
// users can reach, so counting them would overflow (the arithmetic overflow
// of the runtime errors of this family).
inline constexpr ErrorNumber kCountOverflow = 215;

}  // namespace platform
