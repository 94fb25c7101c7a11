#pragma once

#include <windows.h>

#include <string_view>

#include "platform/result.h"

/// Text for a terminal (UTF-8, with the escape sequences of the viewer's
/// drawings) on a Windows console, which takes text as UTF-16 through its
/// own writer: handed to it as bytes, it would read them in its code page.
namespace platform::win32 {

/// Writes all of the text to the console's screen buffer, processing its
/// escape sequences while it does, and puts the console's mode back, so
/// that the next program's text, and this one's console in attributes,
/// find the console as it was.
Result<void> writeConsoleText(HANDLE console, std::string_view text);

/// Whether the handle is a console's screen buffer, which the console's
/// writer takes text on: asked by a write of nothing, which needs no more
/// than the write access an output has (a console's mode can be read only
/// through a handle that may also read).
bool isConsoleScreen(HANDLE handle);

/// The active screen buffer of the process's console, opened to be read
/// and written, as a standard stream on a console is; INVALID_HANDLE_VALUE
/// without a console.
HANDLE openConsoleScreen();

}  // namespace platform::win32
