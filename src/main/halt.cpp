#include "main/halt.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "main/console_output.h"
#include "main/program_state.h"
#include "platform/process.h"

namespace {

constexpr std::uint32_t kFnvOffsetBasis = 2166136261U;
constexpr std::uint32_t kFnvPrime = 16777619U;

std::string_view baseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The file's name, not its path, so that a location does not depend on
// where the tree was built.
std::uint16_t fileNumberOf(std::string_view fileName) {
  std::uint32_t hash = kFnvOffsetBasis;
  for (const char character : baseName(fileName)) {
    hash = (hash ^ static_cast<unsigned char>(character)) * kFnvPrime;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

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
  platform::removeBreakHandling();
  if (error) {
    platform::writeStandardOutput(RuntimeErrorReport(error->errorNumber, error->location).text());
  }
  platform::endProcess(exitCode);
}

}  // namespace

ErrorLocation errorLocationOf(const CheckSite& check) {
  return {fileNumberOf(check.fileName), static_cast<std::uint16_t>(check.line)};
}

RuntimeErrorReport::RuntimeErrorReport(platform::ErrorNumber errorNumber, ErrorLocation location) {
  const int length = std::snprintf(text_.data(), text_.size(), "Runtime error %03u at %04X:%04X.\r\n",
                                   static_cast<unsigned>(errorNumber), static_cast<unsigned>(location.segment),
                                   static_cast<unsigned>(location.offset));
  length_ = static_cast<std::size_t>(length);
}

void haltRun(std::uint8_t exitCode) { endRun(exitCode, std::nullopt); }

void checkFileResult(platform::ErrorNumber errorNumber, CheckSite check) {
  if (errorNumber != platform::kNoError) {
    endRun(errorNumber, RuntimeError{errorNumber, errorLocationOf(check)});
  }
}
