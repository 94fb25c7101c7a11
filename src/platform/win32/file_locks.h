#pragma once

#include <windows.h>

namespace platform::win32 {

/// Whether no other program holds a byte-range lock on the file (LockFileEx),
/// found by taking an exclusive lock on the whole file and letting it go at
/// once; false leaves the reason in GetLastError. The program itself keeps
/// none, so that programs reading the file are not held up.
bool isFreeOfOthersLocks(HANDLE handle);

}  // namespace platform::win32
