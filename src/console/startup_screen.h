#pragma once

#include <array>
#include <string_view>

/// The banner, shown in light grey on black: the Zelk logo with its three
/// taglines, a rule with the artist's tag, the credit line, a closing rule.
extern const std::array<std::string_view, 10> kBanner;

/// How to call the program, shown when an argument is missing.
extern const std::array<std::string_view, 2> kUsage;

/// Clears the console and shows the banner in light grey, with `nameLine`
/// for its credit line (the program's name and version, and its credit),
/// then sets dark grey for what follows.
void showBanner(std::string_view nameLine);

/// Clears the console and shows the banner; then, in dark grey, either
/// returns with all four arguments present or shows the usage text and
/// ends the run with exit code 0.
void startupScreen();
