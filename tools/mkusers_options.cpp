#include "mkusers_options.h"

#include <array>
#include <cstddef>
#include <vector>

#include "command_options/option_reader.h"

namespace mkusers {

namespace {

using command_options::Takes;
using command_options::WordKind;

constexpr std::size_t kOperandCount = 3;

enum class MkusersOption { help, version, cp437 };

constexpr std::array<command_options::Option<MkusersOption>, 3> kOptions{{
    {MkusersOption::help, "help", 'h', Takes::noValue},
    {MkusersOption::version, "version", '\0', Takes::noValue},
    {MkusersOption::cp437, "cp437", '\0', Takes::noValue},
}};

using ReadWord = command_options::ReadWord<MkusersOption>;

// SOURCE CONFDIR DATADIR. An empty directory would put its file at the
// root ("/users.cnf").
std::optional<std::string> takeOperands(const std::vector<std::string_view>& operands, Request& request) {
  if (operands.size() != kOperandCount) {
    return operands.size() < kOperandCount ? "three arguments are needed" : "more than three arguments";
  }
  for (const std::string_view operand : operands) {
    if (operand.empty()) {
      return "an argument is empty";
    }
  }
  request.source = operands[0];
  request.conferenceDirectory = operands[1];
  request.dataDirectory = operands[2];
  return std::nullopt;
}

}  // namespace

ParsedRequest parseRequest(std::span<const std::string_view> words) {
  ParsedRequest parsed;
  std::vector<std::string_view> operands;
  command_options::OptionReader<MkusersOption> reader(words, kOptions);
  while (const std::optional<ReadWord> read = reader.next()) {
    if (read->kind == WordKind::operand) {
      operands.push_back(read->value);
      continue;
    }
    if ((parsed.mistake = command_options::readingMistakeOf(*read))) {
      return parsed;
    }
    switch (read->id) {
      case MkusersOption::help:
        parsed.help = true;
        return parsed;
      case MkusersOption::version:
        parsed.version = true;
        return parsed;
      case MkusersOption::cp437:
        parsed.request.text = fixtures::SourceText::codePage437;
        break;
    }
  }
  parsed.mistake = takeOperands(operands, parsed.request);
  return parsed;
}

}  // namespace mkusers
