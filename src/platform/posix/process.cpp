#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/console_device.h"
#include "platform/posix/error_numbers.h"
#include "platform/standard_streams.h"

namespace platform {

namespace {

constexpr std::array kStandardDescriptors{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
constexpr const char* kNullDevice = "/dev/null";

constexpr std::array kInterruptRequests{SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kDeviceFaultSignals{SIGPIPE, SIGXFSZ};
// Every other signal that can be caught and whose default action ends the
// process; the real-time signals are added at run time.
constexpr std::array kOtherEndingSignals{
    SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,
    SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef __linux__
    SIGSTKFLT, SIGIO,   SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

std::atomic<bool>* pendingBreak = nullptr;
volatile std::sig_atomic_t exitCodeOnInterrupt = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from a signal handler");

extern "C" void noteBreak(int) { pendingBreak->store(true); }

extern "C" void endOnInterruptRequest(int) {
  restoreTerminal();
  ::_exit(exitCodeOnInterrupt);
}

// Installed with SA_RESETHAND and SA_NODEFER: the default action is back and
// the signal unblocked, so raising it again ends the process as it would have.
extern "C" void restoreTerminalThenEnd(int signalNumber) {
  restoreTerminal();
  ::raise(signalNumber);
}

bool isOurs(void (*handler)(int)) {
  return handler == noteBreak || handler == endOnInterruptRequest || handler == restoreTerminalThenEnd;
}

void setAction(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

// A signal ignored at start stays ignored (nohup, the background jobs of a
// non-interactive shell), and one that a library already handles (a
// sanitizer's) stays its; only one left at its default is taken over.
void takeOver(int signalNumber, void (*handler)(int), int flags = SA_RESTART) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  setAction(signalNumber, handler, flags);
}

void giveBack(int signalNumber) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
      isOurs(current.sa_handler)) {
    setAction(signalNumber, SIG_DFL, 0);
  }
}

bool isClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

// Opens the null device, with the flags that `flagsFor` gives a standard
// descriptor, on each one that is closed.
template <class FlagsFor>
ErrorNumber fillClosedStandardStreams(FlagsFor flagsFor) {
  for (const int descriptor : kStandardDescriptors) {
    if (!isClosed(descriptor)) {
      continue;
    }
    // The lowest free descriptor, so this one: those below it are open.
    if (::open(kNullDevice, flagsFor(descriptor) | O_NOCTTY) < 0) {
      return posix::errorNumberFor(errno, posix::FileOperation::open);
    }
  }
  return kNoError;
}

}  // namespace

std::span<char* const> commandLineWords(int argc, char** argv) {
  if (argc < 1) {
    return {};
  }
  return {argv + 1, argv + argc};
}

ErrorNumber openClosedStandardStreams() {
  return fillClosedStandardStreams([](int) { return O_RDWR; });
}

// Standard input held for writing cannot be read, and the others held for
// reading cannot be written: both fail with EBADF, as closed ones would.
ErrorNumber holdClosedStandardStreams() {
  return fillClosedStandardStreams([](int descriptor) { return descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY; });
}

void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode) {
  pendingBreak = &breakPending;
  exitCodeOnInterrupt = interruptExitCode;
  takeOver(SIGINT, noteBreak);
  for (const int signalNumber : kInterruptRequests) {
    takeOver(signalNumber, endOnInterruptRequest);
  }
  for (const int signalNumber : kOtherEndingSignals) {
    takeOver(signalNumber, restoreTerminalThenEnd, SA_RESETHAND | SA_NODEFER);
  }
#ifdef SIGRTMIN
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    takeOver(signalNumber, restoreTerminalThenEnd, SA_RESETHAND | SA_NODEFER);
  }
#endif
}

void installDeviceFaultHandling() {
  for (const int signalNumber : kDeviceFaultSignals) {
    setAction(signalNumber, SIG_IGN, 0);
  }
}

void removeBreakHandling() {
  giveBack(SIGINT);
  for (const int signalNumber : kInterruptRequests) {
    giveBack(signalNumber);
  }
}

void writeStandardOutput(std::string_view text) { writeAll(StandardStream::output, text); }

void endProcess(std::uint8_t exitCode) { ::_exit(exitCode); }

}  // namespace platform
