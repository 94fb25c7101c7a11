#include "platform/win32/saved_console.h"

namespace platform::win32 {

namespace {

struct SavedConsole {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD mode = 0;
  WORD attributes = 0;
};
SavedConsole saved;
volatile LONG consoleChanged = 0;

}  // namespace

void saveConsole(HANDLE handle, DWORD mode, WORD attributes) {
  saved = {handle, mode, attributes};
  ::InterlockedExchange(&consoleChanged, 1);
}

void restoreSavedConsole() {
  if (::InterlockedExchange(&consoleChanged, 0) != 0) {
    ::SetConsoleTextAttribute(saved.handle, saved.attributes);
    ::SetConsoleMode(saved.handle, saved.mode);
  }
}

}  // namespace platform::win32
