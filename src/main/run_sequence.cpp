#include "main/run_sequence.h"

#include <array>
#include <string_view>

#include "bulletin/frame.h"
#include "console/screen.h"
#include "console/startup_screen.h"
#include "state/console_writes.h"
#include "state/halt.h"
#include "state/program_state.h"
#include "platform/process.h"
#include "users/user_files.h"

namespace {

struct Phase {
  std::string_view progressText;
  void (*work)();
};

// The progress texts are all 20 characters, so that "Done" stands in the
// same columns on each line.
constexpr std::array kPhases{
    Phase{"Processing Header...", writeHeader},
    Phase{"Processing Users....", writeUserLines},
    Phase{"Processing Bottom...", writeFooter},
};

constexpr std::string_view kPhaseDone = "Done";

}  // namespace

void runSequence() {
  platform::installBreakHandling(program.breakPending, kBreakExitCode);
  platform::installDeviceFaultHandling();
  checkStandardStreams();
  setupConsole();
  startupScreen();
  openFiles();
  for (const Phase& phase : kPhases) {
    writeConsole(phase.progressText);
    phase.work();
    writeConsoleLine(kPhaseDone);
  }
  haltRun(kNormalExitCode);
}
