#pragma once

#include <optional>
#include <span>
#include <string_view>

/// The colour-code languages that display files of the scene are written
/// in, each named as the command line names it.
namespace dialects {

enum class Dialect {
  pcb,       // @X and two uppercase hexadecimal digits
  wildcat,   // @ B F @
  ctrlA,     // byte 1 and a letter or digit
  pipe,      // |00-|31
  mystic,    // |00-|23
  wwiv,      // | and two digits, WWIV's reading
  avatar,    // Avatar/0: byte 22 and its commands
  ansi,      // ESC [ ... m, code page 437
  ansiUtf8,  // ESC [ ... m, UTF-8 text
};

/// Every dialect, in the order a listing shows them.
std::span<const Dialect> everyDialect();

/// The name the command line gives it ("pcb", "ctrla", "ansi-utf8").
std::string_view nameOf(Dialect dialect);
std::optional<Dialect> dialectNamed(std::string_view name);

}  // namespace dialects
