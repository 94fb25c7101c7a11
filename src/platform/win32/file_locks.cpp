#include "platform/win32/file_locks.h"

#include "platform/win32/system_calls.h"

namespace platform::win32 {

namespace {

constexpr DWORD kWholeFileLow = MAXDWORD;
constexpr DWORD kWholeFileHigh = MAXDWORD;

}  // namespace

bool isFreeOfOthersLocks(HANDLE handle) {
  OVERLAPPED start{};
  if (!systemCalls.lockFile(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeFileLow,
                            kWholeFileHigh, &start)) {
    return false;
  }
  systemCalls.unlockFile(handle, 0, kWholeFileLow, kWholeFileHigh, &start);
  return true;
}

}  // namespace platform::win32
