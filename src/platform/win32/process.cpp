#include "platform/process.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/standard_streams.h"
#include "platform/win32/command_tail.h"
#include "platform/win32/control_handlers.h"
#include "platform/win32/wide_text.h"

namespace platform {

// A closed standard stream is a null handle on Windows, which no file that
// the run opens can become: there is nothing to fill in.
Result<void> openClosedStandardStreams() { return {}; }

// A stream that Windows did not give the process has no handle, which no
// file can take: streamUsable tells it.
Result<void> holdClosedStandardStreams() { return {}; }

// The tail is kept for the whole run, as DOS kept it in the program's
// segment prefix.
std::span<char* const> commandLineWords(int, char**) {
  static std::string tail = win32::dosFromWide(win32::commandTailOf(::GetCommandLineW()));
  static std::array<char*, 1> words{tail.data()};
  return words;
}

std::vector<std::string> programArguments(int, char**) {
  std::vector<std::string> arguments;
  for (const std::wstring& argument : win32::argumentsOfTail(win32::commandTailOf(::GetCommandLineW()))) {
    arguments.push_back(win32::utf8FromWide(argument));
  }
  return arguments;
}

// The command line is read afresh, in UTF-16: the narrow words may lack
// characters of a name.
void host::takeTypedWords(std::span<char* const>, WordTaker& taker) {
  const std::wstring_view tail = win32::commandTailOf(::GetCommandLineW());
  std::vector<std::string> typed{win32::utf8FromWide(tail)};
  for (const std::wstring& argument : win32::argumentsOfTail(tail)) {
    typed.push_back(win32::utf8FromWide(argument));
  }
  for (const std::string& word : typed) {
    taker.take(word);
  }
}

std::string dosTextOf(std::string_view argument) { return win32::dosFromWide(win32::wideFromUtf8(argument)); }

// Ctrl-C and Ctrl-Break are the break key; closing the console window,
// logging off and shutting down are the interrupt requests that reach the
// process.
void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode) {
  win32::noteBreaks(breakPending, interruptExitCode);
}

void endAtBreak(std::uint8_t exitCode) { win32::endAtEvents(exitCode); }

// A drive that is not ready (no disk in A:) fails the operation with its
// error number instead of asking the operator in a dialog box.
void installDeviceFaultHandling() { ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

void holdBreakToTheEnd() { win32::holdBreaksToTheEnd(); }

void removeBreakHandling() { win32::leaveEventsToTheSystem(); }

void writeStandardOutput(std::string_view text) { writeAll(StandardStream::output, text); }

void endProcess(std::uint8_t exitCode) { ::ExitProcess(exitCode); }

}  // namespace platform
