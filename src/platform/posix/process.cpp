#include "platform/process.h"

#include <unistd.h>

#include <array>
#include <csignal>

#include "platform/console.h"
#include "platform/standard_streams.h"

namespace platform {

namespace {

constexpr std::array kInterruptRequests{SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array kDeviceFaultSignals{SIGPIPE, SIGXFSZ};

std::atomic<bool>* pendingBreak = nullptr;
volatile std::sig_atomic_t exitCodeOnInterrupt = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from a signal handler");

extern "C" void noteBreak(int) { pendingBreak->store(true); }

extern "C" void endOnInterruptRequest(int) {
  restoreTerminalModes();
  ::_exit(exitCodeOnInterrupt);
}

void handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

std::span<char* const> commandLineWords(int argc, char** argv) {
  if (argc < 1) {
    return {};
  }
  return {argv + 1, argv + argc};
}

void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode) {
  pendingBreak = &breakPending;
  exitCodeOnInterrupt = interruptExitCode;
  handle(SIGINT, noteBreak);
  for (const int signalNumber : kInterruptRequests) {
    handle(signalNumber, endOnInterruptRequest);
  }
}

void installDeviceFaultHandling() {
  for (const int signalNumber : kDeviceFaultSignals) {
    handle(signalNumber, SIG_IGN);
  }
}

void removeBreakHandling() {
  handle(SIGINT, SIG_DFL);
  for (const int signalNumber : kInterruptRequests) {
    handle(signalNumber, SIG_DFL);
  }
}

void writeStandardOutput(std::string_view text) { writeAll(StandardStream::output, text); }

void endProcess(std::uint8_t exitCode) { ::_exit(exitCode); }

}  // namespace platform
