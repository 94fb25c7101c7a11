// The argument split: the words that the shell passed, taken one by one,
// give the same arguments as the command-line text that joins them with
// blanks; no argument is empty or holds a byte from 0 to 32, and together
// they hold every other byte of the text, in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/command_line.h"
#include "state/program_state.h"
#include "memory_file.h"

namespace {

constexpr std::size_t kLongestInput = 1024;  // the check is quadratic in the number of arguments

bool separates(char c) { return static_cast<unsigned char>(c) <= 32; }

// The input's NUL bytes end the words, as no word of a command line can hold one.
std::vector<std::string> wordsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  return words;
}

std::string joinedByBlanks(const std::vector<std::string>& words) {
  std::string text = words.front();
  for (std::size_t i = 1; i < words.size(); ++i) {
    text += ' ';
    text += words[i];
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = wordsOf(data, std::min(size, kLongestInput));
  std::vector<char*> pointers;
  for (auto& word : words) {
    pointers.push_back(word.data());
  }
  program.commandLineWords = pointers;
  const std::string text = joinedByBlanks(words);

  std::string held;
  int n = 1;
  for (;; ++n) {
    const std::string_view argument = argumentOfText(text, n);
    FUZZ_CHECK(commandArgument(n) == argument);
    if (argument.empty()) {
      break;
    }
    FUZZ_CHECK(std::none_of(argument.begin(), argument.end(), separates));
    held += argument;
  }
  FUZZ_CHECK(commandArgument(n + 1).empty() && argumentOfText(text, n + 1).empty());
  std::string unseparated = text;
  std::erase_if(unseparated, separates);
  FUZZ_CHECK(held == unseparated);
  return 0;
}
