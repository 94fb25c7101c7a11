#pragma once

#include <string_view>

/// Writes the text to the console in the current colour, then acts on a
/// break request that came in meanwhile.
void writeConsole(std::string_view text);

/// The same, with a line end (CR LF) after the text.
void writeConsoleLine(std::string_view text);

/// If the break key was pressed: throws away the keys typed ahead, shows
/// "^C" and a line end, and says so. The caller then ends the run with 255.
bool actOnPendingBreak();
