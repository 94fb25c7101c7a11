#include "platform/console_device.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/posix/signals.h"
#include "platform/standard_streams.h"
#include "dos_screen/text_colours.h"
#include "dos_screen/text_sink.h"

namespace platform {

namespace {

constexpr int kConsoleDescriptor = STDERR_FILENO;
constexpr StandardStream kConsoleStream = StandardStream::error;

// Kept for the signal handlers, which must restore the terminal on their own.
struct termios savedModes {};
struct termios quietModes {};
volatile std::sig_atomic_t modesChanged = 0;
volatile std::sig_atomic_t coloursChanged = 0;
volatile std::sig_atomic_t drawingOnOutput = 0;

// The terminal's own colours, so that the shell's prompt after the run is
// not in the program's dark grey.
constexpr char kDefaultColours[] = "\x1b[0m";

bool isForegroundJob() { return ::tcgetpgrp(kConsoleDescriptor) == ::getpgrp(); }

// A job that changes its terminal from the background is stopped with
// SIGTTOU unless it blocks the signal; blocked, the change is made. Each
// change is made only where the program is entitled to it, so blocking
// the signal only keeps a job that has just been put into the background
// from stopping halfway. Async-signal-safe.
class TerminalStopsHeld {
 public:
  TerminalStopsHeld() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &stop, &before_);
  }
  ~TerminalStopsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  TerminalStopsHeld(const TerminalStopsHeld&) = delete;
  TerminalStopsHeld& operator=(const TerminalStopsHeld&) = delete;

 private:
  sigset_t before_{};
};

bool stillHasQuietModes() {
  struct termios now {};
  return ::tcgetattr(kConsoleDescriptor, &now) == 0 && now.c_lflag == quietModes.c_lflag;
}

// Echo off, so keys typed during the run do not mar the screen; NOFLSH, so
// that a break does not make the driver throw away console output still
// on its way to the screen.
void quietTerminal() {
  const TerminalStopsHeld held;
  if (!isForegroundJob() || ::tcgetattr(kConsoleDescriptor, &savedModes) != 0) {
    return;
  }
  quietModes = savedModes;
  quietModes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quietModes.c_lflag |= NOFLSH;
  // Noted before the change, so that no signal can come between the change
  // and its note; a restore before the change puts back what is there.
  modesChanged = 1;
  if (::tcsetattr(kConsoleDescriptor, TCSANOW, &quietModes) != 0) {
    modesChanged = 0;
  }
}

void sendToConsole(std::string_view bytes) { writeAll(kConsoleStream, bytes); }

}  // namespace

void restoreTerminal() {
  const TerminalStopsHeld held;
  if (drawingOnOutput != 0) {
    // Best effort, as the console's writes.
    [[maybe_unused]] const ssize_t put =
        ::write(STDOUT_FILENO, dos_screen::kDrawingCutOff.data(), dos_screen::kDrawingCutOff.size());
    drawingOnOutput = 0;
  }
  if (coloursChanged != 0) {
    // Best effort: a console write never fails the run.
    [[maybe_unused]] const ssize_t put = ::write(kConsoleDescriptor, kDefaultColours, sizeof kDefaultColours - 1);
    coloursChanged = 0;
  }
  if (modesChanged == 0) {
    return;
  }
  if (isForegroundJob() || stillHasQuietModes()) {
    ::tcsetattr(kConsoleDescriptor, TCSANOW, &savedModes);
  }
  modesChanged = 0;
}

void beginDrawingOnOutput() {
  drawingOnOutput = 1;
  posix::restoreTerminalAtEndingSignals();
}

void endDrawingOnOutput() { drawingOnOutput = 0; }

void ConsoleDevice::open() {
  isTerminal_ = isTerminal(kConsoleStream);
  if (isTerminal_) {
    renderer_ = dos_screen::ConsoleRenderer(dos_screen::ConsoleRenderer::Target::terminal, terminalWidth(kConsoleStream));
    coloursChanged = 1;
    quietTerminal();
  }
}

void ConsoleDevice::clear(std::uint8_t attribute) {
  dos_screen::TextBuffer out(sendToConsole);
  // The colour under the cursor is unknown, so the first clearing uses the
  // terminal's own colours, whatever the attribute says.
  renderer_.clear(attribute, !clearedOnce_, out);
  clearedOnce_ = true;
  out.flush();
}

void ConsoleDevice::write(std::string_view text, std::uint8_t attribute) {
  dos_screen::TextBuffer out(sendToConsole);
  renderer_.write(text, attribute, out);
  out.flush();
}

void ConsoleDevice::discardWaitingKeystrokes() {
  if (!isTerminal_) {
    return;
  }
  const TerminalStopsHeld held;
  if (isForegroundJob()) {
    ::tcflush(kConsoleDescriptor, TCIFLUSH);
  }
}

void ConsoleDevice::close() { restoreTerminal(); }

}  // namespace platform
