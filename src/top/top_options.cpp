#include "top/top_options.h"

#include <array>
#include <charconv>
#include <limits>

namespace top {

namespace {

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

constexpr std::size_t kArgumentCount = 4;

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

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> words) : words_(words) {}

  ParsedTopOptions parse() {
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (at_ = 0; at_ < words_.size() && !parsed_.mistake && !parsed_.help; ++at_) {
      const std::string_view word = words_[at_];
      if (!optionsEnded && word == "--") {
        optionsEnded = true;
      } else if (!optionsEnded && word.size() > 1 && word.front() == '-') {
        takeOption(word);
      } else {
        arguments.emplace_back(word);
      }
    }
    if (!parsed_.mistake && !parsed_.help) {
      takeArguments(arguments);
    }
    return std::move(parsed_);
  }

 private:
  void takeOption(std::string_view option) {
    if (option == "-h" || option == "--help") {
      parsed_.help = true;
      return;
    }
    if (option != "--by" && option != "--count" && option != "--skip" && option != "--format") {
      parsed_.mistake = "unknown option " + std::string(option);
      return;
    }
    if (at_ + 1 == words_.size()) {
      parsed_.mistake = std::string(option) + " needs a value";
      return;
    }
    const std::string_view value = words_[++at_];
    TopOptions& options = parsed_.options;
    if (option == "--skip") {
      options.skips.emplace_back(value);
    } else if (option == "--by") {
      setOrComplain(options.by, valueNamed(kRankedFields, value), "--by takes posted, files or upk");
    } else if (option == "--format") {
      setOrComplain(options.format, valueNamed(kListFormats, value), "--format takes pcb, csv, json or html");
    } else {
      setOrComplain(options.count, countOf(value), "--count takes a whole number from 0 up (0: every user)");
    }
  }

  template <class Value>
  void setOrComplain(Value& into, std::optional<Value> value, std::string_view complaint) {
    if (value) {
      into = *value;
    } else {
      parsed_.mistake = std::string(complaint) + ", not " + std::string(words_[at_]);
    }
  }

  void takeArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != kArgumentCount) {
      parsed_.mistake = arguments.size() < kArgumentCount ? "four arguments are needed" : "more than four arguments";
      return;
    }
    for (const std::string& argument : arguments) {
      if (argument.empty()) {
        parsed_.mistake = "an argument is empty";
        return;
      }
    }
    TopOptions& options = parsed_.options;
    options.confname = arguments[0];
    options.confpath = arguments[1];
    options.datapath = arguments[2];
    options.output = arguments[3];
  }

  std::span<const std::string_view> words_;
  std::size_t at_ = 0;
  ParsedTopOptions parsed_;
};

}  // namespace

ParsedTopOptions parseTopOptions(std::span<const std::string_view> words) { return Parser(words).parse(); }

}  // namespace top
