#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nightly {

/// Where the board's configuration is unless --config names another.
inline constexpr std::string_view kDefaultConfig = "/etc/quellox/nightly.toml";

struct NightlyOptions {
  std::string config{kDefaultConfig};
  bool dryRun = false;
  std::optional<std::string> only;  // the one conference to run
  bool help = false;
  bool version = false;
};

struct ParsedNightlyOptions {
  NightlyOptions options;
  std::optional<std::string> mistake;  // one line, for the user
};

/// Reads the words after the program's name; an operand is a mistake.
ParsedNightlyOptions parseNightlyOptions(std::span<const std::string_view> words);

}  // namespace nightly
