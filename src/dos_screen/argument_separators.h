#pragma once

namespace dos_screen {

/// The DOS rule that cuts a command line into arguments: every character
/// from 0 to 32 (blanks, tabs, control characters) separates; every other
/// one, quotes and backslashes too, belongs to an argument.
constexpr bool separatesArguments(char character) {
  constexpr unsigned char kLastSeparator = 32;
  return static_cast<unsigned char>(character) <= kLastSeparator;
}

}  // namespace dos_screen
