#pragma once

#include <span>
#include <string_view>

namespace nightly {

/// The exit codes: every conference written, some not, and a mistake on
/// the command line or in the configuration (nothing written).
inline constexpr int kAllWritten = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kMistake = 2;

/// The whole run of quellox-nightly on the words after its name.
int runNightly(std::span<const std::string_view> words);

}  // namespace nightly
