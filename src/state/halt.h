#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/check_places.h"
#include "platform/error_numbers.h"
#include "platform/result.h"
#include "platform/standard_streams.h"

inline constexpr std::uint8_t kNormalExitCode = 0;
inline constexpr std::uint8_t kBreakExitCode = 255;

/// Where a runtime error stop happened, shown as "XXXX:XXXX": the area of
/// the check that failed and the check's number in it (state/check_places.h).
struct ErrorLocation {
  std::uint16_t area;
  std::uint16_t check;
};

ErrorLocation errorLocationOf(CheckPlace place);

/// "Runtime error NNN at XXXX:XXXX." and CR LF, in a buffer of its own: a
/// stop for want of memory must still be able to report.
class RuntimeErrorReport {
 public:
  RuntimeErrorReport(platform::ErrorNumber errorNumber, ErrorLocation location);
  std::string_view text() const { return {text_.data(), length_}; }

 private:
  std::array<char, 40> text_{};
  std::size_t length_ = 0;
};

/// Ends the run: the console is closed (a pending break still turns the end
/// into exit code 255), an output not yet complete is abandoned, the break
/// handling removed, and the process ends.
[[noreturn]] void haltRun(std::uint8_t exitCode);

/// The runtime error stop of a check made before the console is set up,
/// whose failure forbids the console: nothing is shown, and the report goes
/// to `reportTo` alone, or nowhere.
[[noreturn]] void stopBeforeConsole(platform::ErrorNumber errorNumber, CheckPlace place,
                                    std::optional<platform::StandardStream> reportTo);

/// Follows every file operation: returns when it was done, else stops the
/// run with the failure's DOS error number as exit code and the report
/// naming the check's place.
void checkFileResult(const platform::Result<void>& result, CheckPlace place);
