#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/error_numbers.h"

inline constexpr std::uint8_t kNormalExitCode = 0;
inline constexpr std::uint8_t kBreakExitCode = 255;

/// The place in the source of a check: filled in where the check is called,
/// as a default argument. (Not std::source_location, which not every
/// compiler that builds this program offers.)
struct CheckSite {
  const char* fileName;
  unsigned line;

  static constexpr CheckSite here(const char* fileName = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return {fileName, line};
  }
};

/// Where a runtime error stop happened, shown as "XXXX:XXXX": a number for
/// the source file and the line of the check, so that every check has a
/// location of its own.
struct ErrorLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

ErrorLocation errorLocationOf(const CheckSite& check);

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
/// into exit code 255), the break handling removed, and the process ends.
[[noreturn]] void haltRun(std::uint8_t exitCode);

/// Follows every file operation: returns on 0, else stops the run with the
/// error number as exit code and the report naming this check.
void checkFileResult(platform::ErrorNumber errorNumber, CheckSite check = CheckSite::here());
