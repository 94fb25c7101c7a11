#pragma once

#include <cstddef>
#include <string_view>

namespace platform::win32 {

/// How much of a Windows path is its directory: up to and with its last
/// backslash, slash or drive colon ("C:bull1.pcb" is bull1.pcb on drive C).
/// The same rule for the programs' narrow names and the system's wide ones.
template <typename Char>
std::size_t directoryLength(std::basic_string_view<Char> path) {
  constexpr Char kSeparators[] = {Char('\\'), Char('/'), Char(':'), Char(0)};
  const std::size_t last = path.find_last_of(kSeparators);
  return last == std::basic_string_view<Char>::npos ? 0 : last + 1;
}

}  // namespace platform::win32
