#include "platform/win32/system_calls.h"

namespace platform::win32 {

// Filled before any code runs, so that a test build's own set-up, which
// runs before main, finds it filled.
constinit SystemCalls systemCalls{
    .createFile = ::CreateFileW,
    .getFileType = ::GetFileType,
    .getFileInformation = ::GetFileInformationByHandle,
    .getFileAttributes = ::GetFileAttributesW,
    .getFileSize = ::GetFileSizeEx,
    .readFile = ::ReadFile,
    .setEndOfFile = ::SetEndOfFile,
    .writeFile = ::WriteFile,
    .flushFileBuffers = ::FlushFileBuffers,
    .setFileInformation = ::SetFileInformationByHandle,
    .lockFile = ::LockFileEx,
    .unlockFile = ::UnlockFileEx,
    .replaceFile = ::ReplaceFileW,
    .moveFile = ::MoveFileExW,
    .deleteFile = ::DeleteFileW,
    .closeHandle = ::CloseHandle,
};

}  // namespace platform::win32
