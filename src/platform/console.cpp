#include "platform/console.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace platform {

namespace {

constexpr int kConsoleDescriptor = STDERR_FILENO;
constexpr int kDefaultWidth = 80;

// Kept for the signal handlers, which must restore the terminal on their own.
struct termios savedModes {};
volatile std::sig_atomic_t modesChanged = 0;

int terminalWidth() {
  winsize size{};
  if (::ioctl(kConsoleDescriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultWidth;
}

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
  isTerminal_ = ::isatty(kConsoleDescriptor) == 1;
  if (isTerminal_) {
    renderer_ = ConsoleRenderer(ConsoleRenderer::Target::terminal, terminalWidth());
    quietTerminal();
  }
}

void Console::clear(std::uint8_t attribute) {
  std::string out;
  // The colour under the cursor is unknown, so the first clearing uses the
  // terminal's own colours.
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

void Console::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t put = ::write(kConsoleDescriptor, bytes.data() + sent, bytes.size() - sent);
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return;
    }
    sent += static_cast<std::size_t>(put);
  }
}

}  // namespace platform
