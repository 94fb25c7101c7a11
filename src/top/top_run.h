#pragma once

#include <span>
#include <string_view>

namespace top {

/// The whole run of quellox-top on the words after its name (as
/// programArguments gives them), from the break handling to the exit code.
/// program.commandLineWords holds the same words as commandLineWords gives
/// them, for the check of the standard streams that quellox makes.
[[noreturn]] void runTop(std::span<const std::string_view> words);

}  // namespace top
