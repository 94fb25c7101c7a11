#include "platform/win32/system_calls.h"

namespace platform::win32 {

// Filled before any code runs, so that a test build's own set-up, which
// runs before main, finds it filled.
constinit SystemCalls systemCalls{
    ::CreateFileW,      ::GetFileType,  ::GetFileInformationByHandle, ::GetFileAttributesW,
    ::GetFileSizeEx,    ::ReadFile,     ::SetEndOfFile,               ::WriteFile,
    ::FlushFileBuffers, ::SetFileInformationByHandle,                 ::LockFileEx,
    ::UnlockFileEx,     ::ReplaceFileW, ::MoveFileExW,                ::DeleteFileW,
    ::CloseHandle,
};

}  // namespace platform::win32
