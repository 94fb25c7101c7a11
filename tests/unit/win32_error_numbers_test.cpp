#include "platform/win32/error_numbers.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SystemErrorCase {
  const char* name;
  DWORD systemErrorCode;
  platform::ErrorNumber number;
};

void PrintTo(const SystemErrorCase& c, std::ostream* out) { *out << c.name; }

class SystemErrorMapping : public testing::TestWithParam<SystemErrorCase> {};

TEST_P(SystemErrorMapping, GivesTheDosNumber) {
  EXPECT_EQ(platform::win32::errorNumberFor(GetParam().systemErrorCode), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SystemErrorMapping,
    testing::Values(SystemErrorCase{"FileNotFound", ERROR_FILE_NOT_FOUND, 2},
                    SystemErrorCase{"PathNotFound", ERROR_PATH_NOT_FOUND, 3},
                    SystemErrorCase{"InvalidDrive", ERROR_INVALID_DRIVE, 3},
                    SystemErrorCase{"InvalidName", ERROR_INVALID_NAME, 3},
                    SystemErrorCase{"NameTooLong", ERROR_FILENAME_EXCED_RANGE, 3},
                    SystemErrorCase{"NotADirectory", ERROR_DIRECTORY, 3},
                    SystemErrorCase{"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, 4},
                    SystemErrorCase{"AccessDenied", ERROR_ACCESS_DENIED, 5},
                    SystemErrorCase{"SharingViolation", ERROR_SHARING_VIOLATION, 5},
                    SystemErrorCase{"LockViolation", ERROR_LOCK_VIOLATION, 5},
                    SystemErrorCase{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, 101},
                    SystemErrorCase{"DiskFull", ERROR_DISK_FULL, 101},
                    SystemErrorCase{"WriteProtect", ERROR_WRITE_PROTECT, 150},
                    SystemErrorCase{"NotReady", ERROR_NOT_READY, 152},
                    SystemErrorCase{"Crc", ERROR_CRC, 154},
                    SystemErrorCase{"Seek", ERROR_SEEK, 156},
                    SystemErrorCase{"WriteFault", ERROR_WRITE_FAULT, 160},
                    SystemErrorCase{"BrokenPipe", ERROR_BROKEN_PIPE, 162},
                    SystemErrorCase{"InvalidParameter", ERROR_INVALID_PARAMETER, 162},
                    SystemErrorCase{"Unknown", 0xFFFF, 162}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
