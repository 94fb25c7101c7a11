#pragma once

#include <string_view>

namespace platform {

enum class StandardStream { output, error };

/// Whether the stream goes to a terminal.
bool isTerminal(StandardStream stream);

/// The columns of the terminal the stream goes to; 80 when it does not tell.
int terminalWidth(StandardStream stream);

/// The rows of the terminal the stream goes to; 25 when it does not tell.
int terminalHeight(StandardStream stream);

/// Hands every byte to the stream; a closed or broken one is ignored.
void writeAll(StandardStream stream, std::string_view bytes);

}  // namespace platform
