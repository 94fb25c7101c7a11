#include "nightly/nightly_options.h"

#include <array>

#include "command_options/option_reader.h"

namespace nightly {

namespace {

using command_options::Takes;
using command_options::WordKind;

enum class NightlyOption { help, version, config, dryRun, only };

constexpr std::array<command_options::Option<NightlyOption>, 5> kNightlyOptions{{
    {NightlyOption::help, "help", 'h', Takes::noValue},
    {NightlyOption::version, "version", '\0', Takes::noValue},
    {NightlyOption::config, "config", 'c', Takes::value},
    {NightlyOption::dryRun, "dry-run", 'n', Takes::noValue},
    {NightlyOption::only, "only", '\0', Takes::value},
}};

std::optional<std::string> mistakeOf(const command_options::ReadWord<NightlyOption>& read) {
  if (read.kind == WordKind::operand) {
    return "no argument is taken, not " + std::string(read.value);
  }
  // An unknown option is named without the value given to it.
  if (read.kind == WordKind::unknownOption) {
    return "unknown option " + std::string(read.name);
  }
  if (std::optional<std::string> mistake = command_options::readingMistakeOf(read)) {
    return mistake;
  }
  if ((read.id == NightlyOption::config || read.id == NightlyOption::only) && read.value.empty()) {
    return std::string(read.name) + " needs a value";
  }
  return std::nullopt;
}

}  // namespace

ParsedNightlyOptions parseNightlyOptions(std::span<const std::string_view> words) {
  ParsedNightlyOptions parsed;
  NightlyOptions& options = parsed.options;
  command_options::OptionReader<NightlyOption> reader(words, kNightlyOptions);
  while (const auto read = reader.next()) {
    if ((parsed.mistake = mistakeOf(*read))) {
      return parsed;
    }
    switch (read->id) {
      case NightlyOption::help:
        options.help = true;
        return parsed;
      case NightlyOption::version:
        options.version = true;
        return parsed;
      case NightlyOption::config:
        options.config = std::string(read->value);
        break;
      case NightlyOption::dryRun:
        options.dryRun = true;
        break;
      case NightlyOption::only:
        options.only = std::string(read->value);
        break;
    }
  }
  return parsed;
}

}  // namespace nightly
