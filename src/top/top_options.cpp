#include "top/top_options.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

#include "command_options/option_reader.h"
#include "state/command_line.h"

namespace top {

namespace {

using command_options::Takes;
using command_options::WordKind;

template <class Value>
struct Named {
  std::string_view name;
  Value value;
};

constexpr std::array kRankedFields{
    Named<RankedField>{"posted", RankedField::posted},
    Named<RankedField>{"files", RankedField::files},
    Named<RankedField>{"upk", RankedField::uploadK},
};

constexpr std::array kListFormats{
    Named<ListFormat>{"pcb", ListFormat::pcb},
    Named<ListFormat>{"csv", ListFormat::csv},
    Named<ListFormat>{"json", ListFormat::json},
    Named<ListFormat>{"html", ListFormat::html},
};

template <class Value, std::size_t N>
std::optional<Value> valueNamed(const std::array<Named<Value>, N>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) {
      return entry.value;
    }
  }
  return std::nullopt;
}

// Digits alone: no sign, no blank, no base prefix.
std::optional<std::size_t> countOf(std::string_view text) {
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || text.front() == '-' || text.front() == '+' || error != std::errc{} ||
      end != text.data() + text.size() || count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return std::nullopt;
  }
  return count;
}

enum class TopOption { help, version, by, count, skip, format, history, over, night, noRecord };

constexpr std::array<command_options::Option<TopOption>, 10> kTopOptions{{
    {TopOption::help, "help", 'h', Takes::noValue},
    {TopOption::version, "version", '\0', Takes::noValue},
    {TopOption::by, "by", '\0', Takes::value},
    {TopOption::count, "count", '\0', Takes::value},
    {TopOption::skip, "skip", '\0', Takes::value},
    {TopOption::format, "format", '\0', Takes::value},
    {TopOption::history, "history", '\0', Takes::value},
    {TopOption::over, "over", '\0', Takes::value},
    {TopOption::night, "night", '\0', Takes::value},
    {TopOption::noRecord, "no-record", '\0', Takes::noValue},
}};

using ReadWord = command_options::ReadWord<TopOption>;

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> words) : reader_(words, kTopOptions) {}

  ParsedTopOptions parse() {
    std::vector<std::string> arguments;
    while (!parsed_.mistake && !parsed_.help && !parsed_.version) {
      const std::optional<ReadWord> read = reader_.next();
      if (!read) {
        takeArguments(arguments);
        break;
      }
      take(*read, arguments);
    }
    return std::move(parsed_);
  }

 private:
  void take(const ReadWord& read, std::vector<std::string>& arguments) {
    if ((parsed_.mistake = command_options::readingMistakeOf(read))) {
      return;
    }
    if (read.kind == WordKind::operand) {
      arguments.emplace_back(read.value);
    } else {
      takeOption(read.id, read.value);
    }
  }

  void takeOption(TopOption option, std::string_view value) {
    TopOptions& options = parsed_.options;
    switch (option) {
      case TopOption::help:
        parsed_.help = true;
        break;
      case TopOption::version:
        parsed_.version = true;
        break;
      case TopOption::skip:
        options.skips.emplace_back(value);
        break;
      case TopOption::by:
        setOrComplain(options.by, valueNamed(kRankedFields, value), "--by takes posted, files or upk", value);
        break;
      case TopOption::format:
        setOrComplain(options.format, valueNamed(kListFormats, value), "--format takes pcb, csv, json or html",
                      value);
        break;
      case TopOption::count:
        setOrComplain(options.count, countOf(value), "--count takes a whole number from 0 up (0: every user)", value);
        break;
      case TopOption::history:
        if (value.empty()) {
          parsed_.mistake = "--history needs the name of a file";
        } else {
          options.history = std::string(value);
        }
        break;
      case TopOption::over:
        setOrComplain(options.over, history::spanNamed(value),
                      "--over takes night, week, month, 30days, year or all", value);
        break;
      case TopOption::night:
        if (const std::optional<history::Night> night = history::nightFromText(value)) {
          options.night = night;
        } else {
          parsed_.mistake = "--night takes a date as YYYY-MM-DD, not " + std::string(value);
        }
        break;
      case TopOption::noRecord:
        options.record = false;
        break;
    }
  }

  // What reads or writes the store needs one.
  void checkStoreOptions() {
    const TopOptions& options = parsed_.options;
    if (options.history) {
      return;
    }
    if (options.over != history::Span::all) {
      parsed_.mistake = "--over needs --history";
    } else if (options.night) {
      parsed_.mistake = "--night needs --history";
    } else if (!options.record) {
      parsed_.mistake = "--no-record needs --history";
    }
  }

  template <class Value>
  void setOrComplain(Value& into, std::optional<Value> value, std::string_view complaint, std::string_view given) {
    if (value) {
      into = *value;
    } else {
      parsed_.mistake = std::string(complaint) + ", not " + std::string(given);
    }
  }

  void takeArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != std::size_t{kArgumentCount}) {
      parsed_.mistake =
          arguments.size() < std::size_t{kArgumentCount} ? "four arguments are needed" : "more than four arguments";
      return;
    }
    for (const std::string& argument : arguments) {
      if (argument.empty()) {
        parsed_.mistake = "an argument is empty";
        return;
      }
    }
    TopOptions& options = parsed_.options;
    const auto at = [&](Argument argument) { return arguments[static_cast<std::size_t>(argument) - 1]; };
    options.confname = at(Argument::conferenceName);
    options.confpath = at(Argument::conferencePath);
    options.datapath = at(Argument::dataPath);
    options.output = at(Argument::bulletin);
    checkStoreOptions();
  }

  command_options::OptionReader<TopOption> reader_;
  ParsedTopOptions parsed_;
};

}  // namespace

ParsedTopOptions parseTopOptions(std::span<const std::string_view> words) { return Parser(words).parse(); }

}  // namespace top
