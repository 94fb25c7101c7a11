// Every console control handler of the Windows layer: the break, the
// events that end the process, a temporary file's removal and the console
// given back, in one handler.
#include "platform/win32/control_handlers.h"

#include <windows.h>

#include "platform/win32/saved_console.h"

namespace platform::win32 {

namespace {

enum class BreakAction { leftToSystem, noted, endsTheProcess };

constexpr int kNoExitCode = -1;

// The system calls the handler on a thread of its own, so all it reads is
// atomic or behind the two locks.
std::atomic<BreakAction> breakAction{BreakAction::leftToSystem};
std::atomic<std::atomic<bool>*> pendingBreak{nullptr};
std::atomic<int> exitCodeAtEvents{kNoExitCode};
std::atomic<const wchar_t*> guardedFile{nullptr};
std::atomic<bool> outputInPlace{false};
std::atomic<bool> breaksHeld{false};
SRWLOCK swapping = SRWLOCK_INIT;
SRWLOCK drawing = SRWLOCK_INIT;

static_assert(std::atomic<bool>::is_always_lock_free, "the break flag is set from the control handler's thread");

bool isBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// A break once the output is in place changes nothing that the run has
// done: the run completes, as if it had come a moment later.
bool isLetBe(DWORD event) {
  return isBreak(event) && breakAction.load() == BreakAction::endsTheProcess && outputInPlace.load();
}

void removeGuardedFile() {
  if (const wchar_t* path = guardedFile.exchange(nullptr)) {
    ::DeleteFileW(path);
  }
}

BOOL WINAPI handleControlEvent(DWORD event) {
  if (isBreak(event) && breaksHeld.load()) {
    return TRUE;
  }
  if (isBreak(event) && breakAction.load() == BreakAction::noted) {
    pendingBreak.load()->store(true);
    return TRUE;
  }
  ::AcquireSRWLockExclusive(&swapping);
  if (isLetBe(event)) {
    ::ReleaseSRWLockExclusive(&swapping);
    return TRUE;
  }
  // Both locks stay taken: nothing more is put in place or drawn before
  // the process ends.
  ::AcquireSRWLockExclusive(&drawing);
  removeGuardedFile();
  restoreSavedConsole();
  const int exitCode = exitCodeAtEvents.load();
  if (exitCode != kNoExitCode) {
    ::ExitProcess(static_cast<UINT>(exitCode));
  }
  return FALSE;  // the system ends the process as it would have
}

void registerHandler() {
  static const bool registered = ::SetConsoleCtrlHandler(handleControlEvent, TRUE) != 0;
  static_cast<void>(registered);
}

}  // namespace

void noteBreaks(std::atomic<bool>& breakPending, std::uint8_t exitCode) {
  pendingBreak.store(&breakPending);
  exitCodeAtEvents.store(exitCode);
  breakAction.store(BreakAction::noted);
  registerHandler();
}

void endAtEvents(std::uint8_t exitCode) {
  exitCodeAtEvents.store(exitCode);
  breakAction.store(BreakAction::endsTheProcess);
  registerHandler();
}

void holdBreaksToTheEnd() {
  breaksHeld.store(true);
  registerHandler();
}

void leaveEventsToTheSystem() {
  breakAction.store(BreakAction::leftToSystem);
  exitCodeAtEvents.store(kNoExitCode);
}

void guardTemporaryFile(const wchar_t* path) {
  outputInPlace.store(false);
  guardedFile.store(path);
  registerHandler();
}

void temporaryFileGone() { guardedFile.store(nullptr); }

void temporaryFileInPlace() {
  guardedFile.store(nullptr);
  outputInPlace.store(true);
}

void guardConsole() { registerHandler(); }

EventsHeldOff::EventsHeldOff() { ::AcquireSRWLockExclusive(&swapping); }
EventsHeldOff::~EventsHeldOff() { ::ReleaseSRWLockExclusive(&swapping); }

ConsoleTurn::ConsoleTurn() { ::AcquireSRWLockExclusive(&drawing); }
ConsoleTurn::~ConsoleTurn() { ::ReleaseSRWLockExclusive(&drawing); }

}  // namespace platform::win32
