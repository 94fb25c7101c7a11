#pragma once

#include <string_view>

/// The n-th argument (from 1) of a command-line text, cut by the DOS rule:
/// every character from 0 to 32 separates, every other one belongs to an
/// argument; quotes and backslashes mean nothing. Empty when there are
/// fewer than n arguments.
std::string_view argumentOfText(std::string_view commandLineText, int n);

/// The n-th argument of this program's command line. The text is the words
/// that the shell passed, joined by single blanks.
std::string_view commandArgument(int n);
