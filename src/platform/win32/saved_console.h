#pragma once

#include <windows.h>

namespace platform::win32 {

/// Remembers a console's mode and colours from before the program changes
/// them, where a control handler can reach them: one console at a time.
void saveConsole(HANDLE handle, DWORD mode, WORD attributes);

/// Gives the saved console its mode and colours back, once, whether at the
/// end of the program or from a control handler's thread.
void restoreSavedConsole();

}  // namespace platform::win32
