#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "platform/error_numbers.h"

inline constexpr std::uint8_t kNormalExitCode = 0;
inline constexpr std::uint8_t kBreakExitCode = 255;

/// Where a runtime error stop happened, shown as "XXXX:XXXX": a number for
/// the source file and the line of the check, so that every check has a
/// location of its own.
struct ErrorLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

ErrorLocation errorLocationOf(const std::source_location& check);

/// "Runtime error NNN at XXXX:XXXX." and CR LF.
std::string runtimeErrorReport(platform::ErrorNumber errorNumber, ErrorLocation location);

/// Ends the run: the console is closed (a pending break still turns the end
/// into exit code 255), the break handling removed, and the process ends.
[[noreturn]] void haltRun(std::uint8_t exitCode);

/// Follows every file operation: returns on 0, else stops the run with the
/// error number as exit code and the report naming this check.
void checkFileResult(platform::ErrorNumber errorNumber,
                     std::source_location check = std::source_location::current());
