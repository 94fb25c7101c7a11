#include "platform/process.h"

#include <windows.h>

#include <array>
#include <string>

#include "platform/console_device.h"
#include "platform/standard_streams.h"
#include "platform/win32/command_tail.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

std::atomic<bool>* pendingBreak = nullptr;
volatile LONG exitCodeOnInterrupt = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from the control handler's thread");

// The system calls the handler on a thread of its own. Ctrl-C and
// Ctrl-Break are the break key; closing the console window, logging off
// and shutting down are the interrupt requests that reach the process.
BOOL WINAPI handleControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      pendingBreak->store(true);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      restoreTerminal();
      ::ExitProcess(static_cast<UINT>(exitCodeOnInterrupt));
    default:
      return FALSE;
  }
}

// Registered last, so called first: the break key does nothing more. The
// interrupt requests cannot wait on Windows (the system ends the process
// soon after them) and go on to the other handlers.
BOOL WINAPI ignoreBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

}  // namespace

// A closed standard stream is a null handle on Windows, which no file that
// the run opens can become: there is nothing to fill in.
ErrorNumber openClosedStandardStreams() { return kNoError; }

// A stream that Windows did not give the process has no handle, which no
// file can take: whyUnusable tells it.
ErrorNumber holdClosedStandardStreams() { return kNoError; }

// The tail is kept for the whole run, as DOS kept it in the program's
// segment prefix.
std::span<char* const> commandLineWords(int, char**) {
  static std::string tail = win32::dosFromWide(win32::commandTailOf(::GetCommandLineW()));
  static std::array<char*, 1> words{tail.data()};
  return words;
}

void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode) {
  pendingBreak = &breakPending;
  exitCodeOnInterrupt = interruptExitCode;
  ::SetConsoleCtrlHandler(handleControlEvent, TRUE);
}

// A drive that is not ready (no disk in A:) fails the operation with its
// error number instead of asking the operator in a dialog box.
void installDeviceFaultHandling() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

void holdBreakToTheEnd() { ::SetConsoleCtrlHandler(ignoreBreak, TRUE); }

void removeBreakHandling() { ::SetConsoleCtrlHandler(handleControlEvent, FALSE); }

void writeStandardOutput(std::string_view text) { writeAll(StandardStream::output, text); }

void endProcess(std::uint8_t exitCode) { ::ExitProcess(exitCode); }

}  // namespace platform
