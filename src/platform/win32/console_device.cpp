#include "platform/console_device.h"

#include <windows.h>

#include "platform/standard_streams.h"
#include "dos_screen/text_sink.h"
#include "platform/win32/console_screen_buffer.h"
#include "platform/win32/console_writer.h"
#include "platform/win32/saved_console.h"

namespace platform {

namespace {

constexpr DWORD kConsoleStreamId = STD_ERROR_HANDLE;
constexpr StandardStream kConsoleStream = StandardStream::error;
constexpr std::uint8_t kAttributeBits = 0xFF;
// Processed output, without the console's own wrapping (the writer wraps as
// DOS did) and without escape sequences (code page 437 byte 27 is a glyph).
constexpr DWORD kOutputMode = ENABLE_PROCESSED_OUTPUT;

HANDLE consoleHandle() { return ::GetStdHandle(kConsoleStreamId); }

void sendToConsole(std::string_view bytes) { writeAll(kConsoleStream, bytes); }

}  // namespace

// What ConsoleDevice::open changed is kept for the control handler too,
// which must restore the console on its own.
void restoreTerminal() { win32::restoreSavedConsole(); }

// A console is drawn on through the console API in attributes
// (AttributeConsole), which the saved console puts back: a drawing in
// escape sequences is never on one, and has nothing to give back.
void beginDrawingOnOutput() {}
void endDrawingOnOutput() {}

void ConsoleDevice::open() {
  const HANDLE handle = consoleHandle();
  DWORD mode = 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  isTerminal_ = ::GetConsoleMode(handle, &mode) && ::GetConsoleScreenBufferInfo(handle, &info);
  if (!isTerminal_) {
    return;
  }
  // DOS read the colour under the cursor from the screen; so does this.
  attributeUnderCursor_ = static_cast<std::uint8_t>(info.wAttributes & kAttributeBits);
  win32::saveConsole(handle, mode, info.wAttributes);
  ::SetConsoleMode(handle, kOutputMode);
}

// The first clearing too is in the attribute: it is the colour that was
// under the cursor, read from the console.
void ConsoleDevice::clear(std::uint8_t attribute) {
  if (isTerminal_) {
    win32::ConsoleScreenBuffer screen(consoleHandle());
    win32::clearConsole(screen, attribute);
  }
}

void ConsoleDevice::write(std::string_view text, std::uint8_t attribute) {
  if (isTerminal_) {
    win32::ConsoleScreenBuffer screen(consoleHandle());
    win32::writeToConsole(screen, text, attribute, dos_screen::ConsoleRenderer::Source::program);
    return;
  }
  dos_screen::TextBuffer out(sendToConsole);
  renderer_.write(text, attribute, out);
  out.flush();
}

void ConsoleDevice::discardWaitingKeystrokes() {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(input, &mode)) {
    ::FlushConsoleInputBuffer(input);
  }
}

void ConsoleDevice::close() { restoreTerminal(); }

}  // namespace platform
