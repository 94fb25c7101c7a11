#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/standard_streams.h"

namespace platform {

namespace {

constexpr int kConsoleDescriptor = STDERR_FILENO;
constexpr StandardStream kConsoleStream = StandardStream::error;

// Kept for the signal handlers, which must restore the terminal on their own.
struct termios savedModes {};
volatile std::sig_atomic_t modesChanged = 0;

bool isForegroundJob() { return ::tcgetpgrp(kConsoleDescriptor) == ::getpgrp(); }

// Echo off, so keys typed during the run do not mar the screen; NOFLSH, so
// that a break does not make the driver throw away console output still
// on its way to the screen.
void quietTerminal() {
  if (!isForegroundJob() || ::tcgetattr(kConsoleDescriptor, &savedModes) != 0) {
    return;
  }
  struct termios quiet = savedModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= NOFLSH;
  if (::tcsetattr(kConsoleDescriptor, TCSANOW, &quiet) == 0) {
    modesChanged = 1;
  }
}

}  // namespace

void restoreTerminalModes() {
  if (modesChanged != 0) {
    ::tcsetattr(kConsoleDescriptor, TCSANOW, &savedModes);
    modesChanged = 0;
  }
}

void Console::open() {
  isTerminal_ = isTerminal(kConsoleStream);
  if (isTerminal_) {
    renderer_ = ConsoleRenderer(ConsoleRenderer::Target::terminal, terminalWidth(kConsoleStream));
    quietTerminal();
  }
}

void Console::clear(std::uint8_t attribute) {
  std::string out;
  // The colour under the cursor is unknown, so the first clearing uses the
  // terminal's own colours, whatever the attribute says.
  renderer_.clear(attribute, !clearedOnce_, out);
  clearedOnce_ = true;
  send(out);
}

void Console::write(std::string_view text, std::uint8_t attribute) {
  std::string out;
  renderer_.write(text, attribute, out);
  send(out);
}

void Console::discardWaitingKeystrokes() {
  if (isTerminal_) {
    ::tcflush(kConsoleDescriptor, TCIFLUSH);
  }
}

void Console::close() { restoreTerminalModes(); }

void Console::send(const std::string& bytes) { writeAll(kConsoleStream, bytes); }

}  // namespace platform
