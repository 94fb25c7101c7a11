#include "platform/attribute_console.h"

#include <windows.h>

#include "platform/win32/console_screen_buffer.h"
#include "platform/win32/saved_console.h"

namespace platform {

namespace {

// As quellox's console: the writer wraps rows as DOS did, and byte 27 is a
// glyph, not the start of an escape sequence.
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT;

HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Drawing and the control handler take turns at the console, so that once
// the handler has given the console back nothing more is drawn in a file's
// colours before the process ends.
SRWLOCK drawing = SRWLOCK_INIT;

class DrawingTurn {
 public:
  DrawingTurn() { ::AcquireSRWLockExclusive(&drawing); }
  ~DrawingTurn() { ::ReleaseSRWLockExclusive(&drawing); }
  DrawingTurn(const DrawingTurn&) = delete;
  DrawingTurn& operator=(const DrawingTurn&) = delete;
};

// The handler keeps its turn: the system's own handler, next, ends the
// process.
BOOL WINAPI giveConsoleBack(DWORD) {
  ::AcquireSRWLockExclusive(&drawing);
  win32::restoreSavedConsole();
  return FALSE;
}

}  // namespace

bool AttributeConsole::onStandardOutput() {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return ::GetConsoleMode(standardOutput(), &mode) && ::GetConsoleScreenBufferInfo(standardOutput(), &info);
}

AttributeConsole::AttributeConsole(int widestRow)
    : handle_(reinterpret_cast<NativeHandle>(standardOutput())), widestRow_(widestRow) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleMode(windowsHandleOf(handle_), &mode);
  ::GetConsoleScreenBufferInfo(windowsHandleOf(handle_), &info);
  win32::saveConsole(windowsHandleOf(handle_), mode, info.wAttributes);
  ::SetConsoleCtrlHandler(giveConsoleBack, TRUE);
  ::SetConsoleMode(windowsHandleOf(handle_), kOutputMode);
}

AttributeConsole::~AttributeConsole() {
  win32::restoreSavedConsole();
  ::SetConsoleCtrlHandler(giveConsoleBack, FALSE);
}

void AttributeConsole::write(std::string_view bytes, std::uint8_t attribute) {
  const DrawingTurn turn;
  win32::ConsoleScreenBuffer screen(windowsHandleOf(handle_), widestRow_);
  win32::writeToConsole(screen, bytes, attribute, dos_screen::ConsoleRenderer::Source::displayFile);
}

void AttributeConsole::clear(std::uint8_t attribute) {
  const DrawingTurn turn;
  win32::ConsoleScreenBuffer screen(windowsHandleOf(handle_), widestRow_);
  win32::clearConsole(screen, attribute);
}

bool AttributeConsole::atStartOfRow() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  return !::GetConsoleScreenBufferInfo(windowsHandleOf(handle_), &info) || info.dwCursorPosition.X == 0;
}

}  // namespace platform
