/*
 * Draws text in DOS attributes on the console behind standard output, for as long as the object
 * lives. The constructor saves the console's mode and colours and then sets its own mode; the
 * destructor puts the saved state back. Writing and clearing each take a turn, then build a new
 * screen over the same handle, so that no width or cursor position is kept between calls.
 */
#include "platform/attribute_console.h"

#include <windows.h>

#include "platform/win32/console_screen_buffer.h"
#include "platform/win32/control_handlers.h"
#include "platform/win32/saved_console.h"

namespace platform {

namespace {

// As quellox's console: the writer wraps rows as DOS did, and byte 27 is a
// glyph, not the start of an escape sequence.
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT;

HANDLE standardOutput() { return ::GetStdHandle(STD_OUTPUT_HANDLE); }

HANDLE windowsHandleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

bool AttributeConsole::onStandardOutput() {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // Both queries must succeed; the constructor makes them again without checking, so callers ask
  // here first.
  return ::GetConsoleMode(standardOutput(), &mode) && ::GetConsoleScreenBufferInfo(standardOutput(), &info);
}

AttributeConsole::AttributeConsole(int widestRow)
    : handle_(reinterpret_cast<NativeHandle>(standardOutput())), widestRow_(widestRow) {
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleMode(windowsHandleOf(handle_), &mode);
  ::GetConsoleScreenBufferInfo(windowsHandleOf(handle_), &info);
  // Saved before the mode changes below, or the restore would bring back this object's own mode.
  win32::saveConsole(windowsHandleOf(handle_), mode, info.wAttributes);
  win32::guardConsole();
  ::SetConsoleMode(windowsHandleOf(handle_), kOutputMode);
}

AttributeConsole::~AttributeConsole() { win32::restoreSavedConsole(); }

void AttributeConsole::write(std::string_view bytes, std::uint8_t attribute) {
  const win32::ConsoleTurn turn;
  win32::ConsoleScreenBuffer screen(windowsHandleOf(handle_), widestRow_);
  win32::writeToConsole(screen, bytes, attribute, dos_screen::ConsoleRenderer::Source::displayFile);
}

void AttributeConsole::clear(std::uint8_t attribute) {
  const win32::ConsoleTurn turn;
  win32::ConsoleScreenBuffer screen(windowsHandleOf(handle_), widestRow_);
  win32::clearConsole(screen, attribute);
}

bool AttributeConsole::atStartOfRow() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // A console that does not answer counts as at the start of a row.
  return !::GetConsoleScreenBufferInfo(windowsHandleOf(handle_), &info) || info.dwCursorPosition.X == 0;
}

}  // namespace platform
