#pragma once

#include <string_view>

/// The program's arguments, by what each names, at their places on its
/// command line (from 1); the run needs all of them.
enum class Argument { conferenceName = 1, conferencePath, dataPath, bulletin };
inline constexpr int kArgumentCount = static_cast<int>(Argument::bulletin);

/// The n-th argument (from 1) of a command-line text, cut by the DOS rule
/// (dos_screen/argument_separators.h). Empty when there are fewer than n
/// arguments.
std::string_view argumentOfText(std::string_view commandLineText, int n);

/// The n-th argument of this program's command line. The text is the words
/// that the shell passed, joined by single blanks.
std::string_view commandArgument(int n);

/// The argument at its place on this program's command line.
std::string_view commandArgument(Argument argument);

/// Whether this program's command line holds every argument.
bool holdsEveryArgument();
