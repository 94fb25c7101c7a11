#pragma once

#include <windows.h>

namespace testing_support {

// Wine now and then fails to create a process under load with
// ERROR_INTERNAL_ERROR, before the new program has run at all. That is
// Wine's, not the program's under test, so the start is tried again; any
// other failure is the caller's to report at once.
template <typename Create>
BOOL createProcessPatiently(Create create) {
  constexpr int kTries = 5;
  constexpr DWORD kPauseMilliseconds = 200;
  for (int attempt = 1;; ++attempt) {
    if (create()) {
      return TRUE;
    }
    if (::GetLastError() != ERROR_INTERNAL_ERROR || attempt == kTries) {
      return FALSE;
    }
    ::Sleep(kPauseMilliseconds);
  }
}

}  // namespace testing_support
