#include "state/halt.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "state/console_writes.h"
#include "state/program_state.h"
#include "platform/process.h"

namespace {

struct RuntimeError {
  platform::ErrorNumber errorNumber;
  ErrorLocation location;
};

[[noreturn]] void endRun(std::uint8_t exitCode, std::optional<RuntimeError> error) {
  // Closing the console acts on a pending break as a console write does.
  if (actOnPendingBreak()) {
    exitCode = kBreakExitCode;
    error.reset();
  }
  program.console.close();
  program.bulletin.abandon();
  platform::removeBreakHandling();
  if (error) {
    platform::writeStandardOutput(RuntimeErrorReport(error->errorNumber, error->location).text());
  }
  platform::endProcess(exitCode);
}

}  // namespace

ErrorLocation errorLocationOf(CheckPlace place) {
  const CheckPlaceEntry& entry = entryOf(place);
  return {static_cast<std::uint16_t>(entry.area), entry.check};
}

RuntimeErrorReport::RuntimeErrorReport(platform::ErrorNumber errorNumber, ErrorLocation location) {
  const int length = std::snprintf(text_.data(), text_.size(), "Runtime error %03u at %04X:%04X.\r\n",
                                   static_cast<unsigned>(errorNumber), static_cast<unsigned>(location.area),
                                   static_cast<unsigned>(location.check));
  length_ = static_cast<std::size_t>(length);
}

void haltRun(std::uint8_t exitCode) { endRun(exitCode, std::nullopt); }

void stopBeforeConsole(platform::ErrorNumber errorNumber, CheckPlace place,
                       std::optional<platform::StandardStream> reportTo) {
  platform::removeBreakHandling();
  if (reportTo) {
    platform::writeAll(*reportTo, RuntimeErrorReport(errorNumber, errorLocationOf(place)).text());
  }
  platform::endProcess(errorNumber);
}

void checkFileResult(const platform::Result<void>& result, CheckPlace place) {
  if (!result) {
    const platform::ErrorNumber errorNumber = result.failure().errorNumber();
    endRun(errorNumber, RuntimeError{errorNumber, errorLocationOf(place)});
  }
}
