#include "platform/win32/system_calls.h"

namespace platform::win32 {

// Filled before any code runs, so that a test build's own set-up, which
// runs before main, finds it filled.
constinit SystemCalls systemCalls{
    ::CreateFileW, ::GetFileInformationByHandle, ::GetFileSizeEx, ::ReadFile, ::SetEndOfFile, ::WriteFile,
    ::CloseHandle,
};

}  // namespace platform::win32
