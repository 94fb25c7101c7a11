#pragma once

#include <string>
#include <string_view>

namespace dos_screen {

/// The text as a JSON string, in its quotes: a quote and a backslash
/// escaped by a backslash, each control byte (0 to 31) as \u00XX, every
/// other byte as it is, so that UTF-8 stays UTF-8.
std::string jsonString(std::string_view text);

}  // namespace dos_screen
