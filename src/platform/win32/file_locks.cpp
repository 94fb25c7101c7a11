#include "platform/win32/file_locks.h"

namespace platform::win32 {

namespace {

constexpr DWORD kWholeFileLow = MAXDWORD;
constexpr DWORD kWholeFileHigh = MAXDWORD;

}  // namespace

bool isFreeOfOthersLocks(HANDLE handle) {
  OVERLAPPED start{};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeFileLow, kWholeFileHigh,
                    &start)) {
    return false;
  }
  ::UnlockFileEx(handle, 0, kWholeFileLow, kWholeFileHigh, &start);
  return true;
}

}  // namespace platform::win32
