#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "viewer/view_request.h"

namespace view {

struct ParsedOptions {
  ViewOptions options;
  std::optional<std::string> mistake;  // one line, for the user
};

/// Reads the arguments after the program's name: an option's value after
/// "=" or as the next word. "-" alone is a file, as is every word after "--".
ParsedOptions parseViewOptions(std::span<const std::string_view> arguments);

/// What --help shows: the options, with the dialects, formats and hosts
/// named as their tables name them.
std::string usageText();

}  // namespace view
