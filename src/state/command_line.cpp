#include "state/command_line.h"

#include <cstddef>

#include "dos_screen/argument_separators.h"
#include "state/program_state.h"

namespace {

using dos_screen::separatesArguments;

/// Looks for argument `n` in the text; when the text holds fewer, lowers `n`
/// by the number it holds and returns an empty view.
std::string_view takeArgument(std::string_view text, int& n) {
  std::size_t position = 0;
  while (true) {
    while (position < text.size() && separatesArguments(text[position])) {
      ++position;
    }
    if (position == text.size()) {
      return {};
    }
    const std::size_t start = position;
    while (position < text.size() && !separatesArguments(text[position])) {
      ++position;
    }
    if (--n == 0) {
      return text.substr(start, position - start);
    }
  }
}

}  // namespace

std::string_view argumentOfText(std::string_view commandLineText, int n) {
  return takeArgument(commandLineText, n);
}

// Joining the words with blanks and cutting the result is the same as
// cutting each word in turn, since the joining blank only separates.
std::string_view commandArgument(int n) {
  for (const char* word : program.commandLineWords) {
    const std::string_view argument = takeArgument(word, n);
    if (!argument.empty()) {
      return argument;
    }
  }
  return {};
}

std::string_view commandArgument(Argument argument) { return commandArgument(static_cast<int>(argument)); }

// An argument is there only when every one before it is.
bool holdsEveryArgument() { return !commandArgument(Argument::bulletin).empty(); }
