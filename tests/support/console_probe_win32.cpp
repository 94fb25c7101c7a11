// A stand-in for the shell that starts a program in its console: runs the
// command line that follows its own name in the same console, outlives the
// break key that ends it, and then tells on the console, in the colours the
// next program would find, what the program left behind:
//
//   exit 255, colours kept, mode kept, cursor shown
//
// or "colours 1f (were 07)", "mode 0x1 (was 0x3)", "cursor hidden".
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/command_tail.h"
#include "support/process_start_win32.h"

namespace {

struct ConsoleState {
  WORD attributes = 0;
  DWORD mode = 0;
  bool cursorShown = false;
};

ConsoleState consoleState(HANDLE console) {
  ConsoleState state;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(console, &info);
  state.attributes = info.wAttributes;
  ::GetConsoleMode(console, &state.mode);
  CONSOLE_CURSOR_INFO cursor{};
  state.cursorShown = ::GetConsoleCursorInfo(console, &cursor) && cursor.bVisible;
  return state;
}

// The break is the program's, not this stand-in's.
BOOL WINAPI outliveTheBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

std::string hex(unsigned value, const char* format) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string reportOf(DWORD exitCode, const ConsoleState& before, const ConsoleState& after) {
  std::string report = "exit " + std::to_string(exitCode);
  report += before.attributes == after.attributes ? ", colours kept"
                                                  : ", colours " + hex(after.attributes, "%02x") + " (were " +
                                                        hex(before.attributes, "%02x") + ")";
  report += before.mode == after.mode
                ? ", mode kept"
                : ", mode " + hex(after.mode, "0x%x") + " (was " + hex(before.mode, "0x%x") + ")";
  report += after.cursorShown ? ", cursor shown" : ", cursor hidden";
  return report + "\r\n";
}

}  // namespace

int main() {
  const HANDLE console = ::GetStdHandle(STD_OUTPUT_HANDLE);
  ::SetConsoleCtrlHandler(outliveTheBreak, TRUE);
  std::wstring command(platform::win32::commandTailOf(::GetCommandLineW()));
  command.erase(0, command.find_first_not_of(L" \t"));
  const ConsoleState before = consoleState(console);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!testing_support::createProcessPatiently([&] {
        return ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                &started);
      })) {
    std::fprintf(stderr, "console-probe: cannot start the program: error %lu\n", ::GetLastError());
    return 1;
  }
  ::WaitForSingleObject(started.hProcess, INFINITE);
  DWORD exitCode = 0;
  ::GetExitCodeProcess(started.hProcess, &exitCode);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const bool midRow = ::GetConsoleScreenBufferInfo(console, &info) && info.dwCursorPosition.X != 0;
  const std::string report = (midRow ? "\r\n" : "") + reportOf(exitCode, before, consoleState(console));
  DWORD written = 0;
  ::WriteConsoleA(console, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  return 0;
}
