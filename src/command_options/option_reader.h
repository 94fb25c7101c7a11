#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace command_options {

/// Whether an option takes a value, as getopt_long's has_arg.
enum class Takes { noValue, value };

/// One entry of a program's table of options.
template <class Id>
struct Option {
  Id id;
  std::string_view longName;  // without its two dashes
  char letter;                // its short form; '\0' when it has none
  Takes takes;
};

enum class WordKind { option, operand, unknownOption, missingValue, unwantedValue };

/// One option with its value, one operand, or one mistake, as read.
template <class Id>
struct ReadWord {
  WordKind kind;
  Id id{};                 // the option's, for an option and a mistake in its value
  std::string_view word;   // the word as typed ("--count=5")
  std::string_view name;   // the option as typed, without "=value" ("--count")
  std::string_view value;  // the option's value, or the operand
};

/// The mistake of a word that the reader could not take, as quellox-top
/// and mkusers say it: "unknown option --count=5", "--count needs a value",
/// "--help takes no value"; none for an option or an operand.
template <class Id>
std::optional<std::string> readingMistakeOf(const ReadWord<Id>& read) {
  switch (read.kind) {
    case WordKind::unknownOption:
      return "unknown option " + std::string(read.word);
    case WordKind::missingValue:
      return std::string(read.name) + " needs a value";
    case WordKind::unwantedValue:
      return std::string(read.name) + " takes no value";
    case WordKind::option:
    case WordKind::operand:
      break;
  }
  return std::nullopt;
}

/// Reads words as getopt_long does, one at a time: "--name=value" and
/// "--name value" for an option that takes a value, "-x value" for its
/// letter; "-" alone is an operand, and "--" ends the options, so every
/// word after it is an operand. Operands may stand among the options.
/// The program decides what a mistake stops.
template <class Id>
class OptionReader {
 public:
  OptionReader(std::span<const std::string_view> words, std::span<const Option<Id>> table)
      : words_(words), table_(table) {}

  /// Nothing once every word is read.
  std::optional<ReadWord<Id>> next() {
    if (at_ < words_.size() && !optionsEnded_ && words_[at_] == kEndOfOptions) {
      optionsEnded_ = true;
      ++at_;
    }
    if (at_ == words_.size()) {
      return std::nullopt;
    }
    const std::string_view word = words_[at_++];
    if (optionsEnded_ || !looksLikeOption(word)) {
      return ReadWord<Id>{WordKind::operand, {}, word, {}, word};
    }
    return readOption(word);
  }

 private:
  static constexpr std::string_view kEndOfOptions = "--";
  static constexpr std::string_view kLongPrefix = "--";

  static bool looksLikeOption(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

  ReadWord<Id> readOption(std::string_view word) {
    const bool isLong = word.starts_with(kLongPrefix);
    const std::size_t equals = isLong ? word.find('=') : std::string_view::npos;
    ReadWord<Id> read{WordKind::unknownOption, {}, word, word.substr(0, equals), {}};
    const Option<Id>* const option = isLong ? optionNamed(read.name.substr(kLongPrefix.size())) : optionLettered(word);
    if (option == nullptr) {
      return read;
    }
    read.id = option->id;
    if (equals != std::string_view::npos) {
      read.value = word.substr(equals + 1);
      read.kind = option->takes == Takes::value ? WordKind::option : WordKind::unwantedValue;
    } else if (option->takes == Takes::noValue) {
      read.kind = WordKind::option;
    } else if (at_ < words_.size()) {
      read.value = words_[at_++];
      read.kind = WordKind::option;
    } else {
      read.kind = WordKind::missingValue;
    }
    return read;
  }

  const Option<Id>* optionNamed(std::string_view longName) const {
    for (const Option<Id>& option : table_) {
      if (option.longName == longName) {
        return &option;
      }
    }
    return nullptr;
  }

  // "-x" alone: a letter with more after it is no option of the table.
  const Option<Id>* optionLettered(std::string_view word) const {
    for (const Option<Id>& option : table_) {
      if (option.letter != '\0' && word.size() == 2 && word[1] == option.letter) {
        return &option;
      }
    }
    return nullptr;
  }

  std::span<const std::string_view> words_;
  std::span<const Option<Id>> table_;
  std::size_t at_ = 0;
  bool optionsEnded_ = false;
};

}  // namespace command_options
