#include "state/console_writes.h"

#include "dos_screen/code_page_437.h"
#include "state/halt.h"
#include "state/program_state.h"

namespace {

constexpr std::string_view kBreakEcho = "^C\r\n";

void showAndTestBreak(std::string_view bytes) {
  program.console.write(bytes, program.textAttribute);
  if (actOnPendingBreak()) {
    haltRun(kBreakExitCode);
  }
}

}  // namespace

void writeConsole(std::string_view text) { showAndTestBreak(text); }

void writeConsoleLine(std::string_view text) {
  program.console.write(text, program.textAttribute);
  showAndTestBreak(dos_screen::kLineEnd);
}

bool actOnPendingBreak() {
  if (!program.breakPending.exchange(false)) {
    return false;
  }
  program.console.discardWaitingKeystrokes();
  program.console.write(kBreakEcho, program.textAttribute);
  return true;
}
