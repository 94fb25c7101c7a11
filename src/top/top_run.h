#pragma once

#include <span>
#include <string_view>

namespace top {

/// The whole run of quellox-top on the words after its name, from the
/// break handling to the exit code.
[[noreturn]] void runTop(std::span<const std::string_view> words);

}  // namespace top
