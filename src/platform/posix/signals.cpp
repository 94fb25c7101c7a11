// Every signal disposition of the POSIX layer: the break and the interrupt
// requests, the other signals that would end the process, the device
// faults, a temporary file's removal by a signal, and the terminal given
// back by a signal that ends a program without a break of its own.
#include "platform/posix/signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdint>

#include "platform/console_device.h"
#include "platform/process.h"
#include "platform/standard_streams.h"

namespace platform {

namespace {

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

// While a named temporary file exists, a signal that ends the process
// removes it first. A program writes one output at a time, so one name is
// kept here, where the handlers can reach it.
char guardedPath[PATH_MAX];
volatile std::sig_atomic_t pathGuarded = 0;

// Async-signal-safe.
void removeGuardedFile() {
  if (pathGuarded != 0) {
    ::unlink(guardedPath);
  }
}

static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from a signal handler");

extern "C" void noteBreak(int) { pendingBreak->store(true); }

extern "C" void endOnInterruptRequest(int) {
  removeGuardedFile();
  restoreTerminal();
  ::_exit(exitCodeOnInterrupt);
}

// Installed with SA_RESETHAND and SA_NODEFER: the default action is back and
// the signal unblocked, so raising it again ends the process as it would have.
extern "C" void restoreTerminalThenEnd(int signalNumber) {
  removeGuardedFile();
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

void ignore(int signalNumber) { setAction(signalNumber, SIG_IGN, 0); }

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

// The signals that end a program which handles none of them itself (the
// viewer); a program's own handlers (the break, the interrupt requests)
// remove the file themselves, or have the run abandon it.
constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
std::array<struct sigaction, kEndingSignals.size()> actionsBefore;

extern "C" void removeTemporaryFileAndEnd(int signalNumber) {
  removeGuardedFile();
  restoreTerminal();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  ::sigaction(signalNumber, &byDefault, nullptr);
  ::raise(signalNumber);  // delivered as the handler returns
}

struct sigaction fileSizeActionBefore;
int fileSizeHolds = 0;

void restoreTerminalAtOtherEndingSignals() {
  for (const int signalNumber : kOtherEndingSignals) {
    takeOver(signalNumber, restoreTerminalThenEnd, SA_RESETHAND | SA_NODEFER);
  }
#ifdef SIGRTMIN
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    takeOver(signalNumber, restoreTerminalThenEnd, SA_RESETHAND | SA_NODEFER);
  }
#endif
}

}  // namespace

void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode) {
  pendingBreak = &breakPending;
  exitCodeOnInterrupt = interruptExitCode;
  takeOver(SIGINT, noteBreak);
  for (const int signalNumber : kInterruptRequests) {
    takeOver(signalNumber, endOnInterruptRequest);
  }
  restoreTerminalAtOtherEndingSignals();
}

void installDeviceFaultHandling() {
  for (const int signalNumber : kDeviceFaultSignals) {
    ignore(signalNumber);
  }
}

void removeBreakHandling() {
  giveBack(SIGINT);
  for (const int signalNumber : kInterruptRequests) {
    giveBack(signalNumber);
  }
}

void failOnBrokenPipes() { ignore(SIGPIPE); }

// Blocked, not ignored: a signal that comes stays pending, and goes with the
// process when it ends by its own exit code.
void holdBreakToTheEnd() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signalNumber : kEndingSignals) {
    sigaddset(&held, signalNumber);
  }
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

namespace posix {

void guardTemporaryName(const std::string& path) {
  if (path.size() >= sizeof guardedPath) {
    return;  // mkostemp could not have made it
  }
  path.copy(guardedPath, path.size());
  guardedPath[path.size()] = '\0';
  pathGuarded = 1;
  struct sigaction removing {};
  removing.sa_handler = removeTemporaryFileAndEnd;
  sigemptyset(&removing.sa_mask);
  for (std::size_t at = 0; at < kEndingSignals.size(); ++at) {
    ::sigaction(kEndingSignals[at], nullptr, &actionsBefore[at]);
    // Ignored (by nohup, say), or handled by the program or a library: it stays so.
    const struct sigaction& before = actionsBefore[at];
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL) {
      ::sigaction(kEndingSignals[at], &removing, nullptr);
    }
  }
}

void releaseTemporaryName() {
  if (pathGuarded == 0) {
    return;
  }
  for (std::size_t at = 0; at < kEndingSignals.size(); ++at) {
    ::sigaction(kEndingSignals[at], &actionsBefore[at], nullptr);
  }
  pathGuarded = 0;
}

void restoreTerminalAtEndingSignals() {
  for (const int signalNumber : kEndingSignals) {
    takeOver(signalNumber, restoreTerminalThenEnd, SA_RESETHAND | SA_NODEFER);
  }
  restoreTerminalAtOtherEndingSignals();
}

// The first hold sets it aside and the last release puts it back, so that
// an output and a scratch file may each hold it.
void holdFileSizeSignal() {
  if (fileSizeHolds++ > 0) {
    return;
  }
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignoring, &fileSizeActionBefore);
}

void releaseFileSizeSignal() {
  if (fileSizeHolds > 0 && --fileSizeHolds == 0) {
    ::sigaction(SIGXFSZ, &fileSizeActionBefore, nullptr);
  }
}

}  // namespace posix

}  // namespace platform
