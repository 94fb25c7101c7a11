#include "support/screen_cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dialects/hosts.h"
#include "support/screen_case_files.h"

namespace testing_support {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<int> numberIn(std::string_view text, int base = 10) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

// One quoted string and its escapes: \r \n \t \b \a \e (ESC) \0 \\ \" \xHH;
// `at` is on its opening quote and ends past its closing one.
std::optional<std::string> quotedAt(std::string_view text, std::size_t& at) {
  std::string bytes;
  for (++at; at < text.size(); ++at) {
    const char byte = text[at];
    if (byte == '"') {
      ++at;
      return bytes;
    }
    if (byte != '\\') {
      bytes += byte;
      continue;
    }
    if (++at == text.size()) {
      return std::nullopt;
    }
    switch (text[at]) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case 'b': bytes += '\b'; break;
      case 'a': bytes += '\a'; break;
      case 'e': bytes += '\x1b'; break;
      case '0': bytes += '\0'; break;
      case '\\': bytes += '\\'; break;
      case '"': bytes += '"'; break;
      case 'x': {
        const auto value = at + 2 < text.size() ? numberIn(text.substr(at + 1, 2), 16) : std::nullopt;
        if (!value) {
          return std::nullopt;
        }
        bytes += static_cast<char>(*value);
        at += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

// Quoted strings one after another, each may be followed by "* N" for N
// times over: "=" * 80 "\r\n".
std::optional<std::string> bytesIn(std::string_view text) {
  std::string bytes;
  std::size_t at = 0;
  for (;;) {
    at = std::min(text.find_first_not_of(kBlanks, at), text.size());
    if (at == text.size()) {
      return bytes;
    }
    if (text[at] != '"') {
      return std::nullopt;
    }
    const auto quoted = quotedAt(text, at);
    if (!quoted) {
      return std::nullopt;
    }
    const std::size_t next = std::min(text.find_first_not_of(kBlanks, at), text.size());
    int times = 1;
    if (next < text.size() && text[next] == '*') {
      const std::size_t digits = std::min(text.find_first_not_of(kBlanks, next + 1), text.size());
      std::size_t end = digits;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
      const auto count = numberIn(text.substr(digits, end - digits));
      if (!count) {
        return std::nullopt;
      }
      times = *count;
      at = end;
    }
    for (int time = 0; time < times; ++time) {
      bytes += *quoted;
    }
  }
}

// "R,C" before " = ".
std::optional<std::pair<int, int>> placeIn(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    return std::nullopt;
  }
  const auto row = numberIn(trimmed(text.substr(0, comma)));
  const auto column = numberIn(trimmed(text.substr(comma + 1)));
  return row && column ? std::optional(std::pair(*row, *column)) : std::nullopt;
}

std::optional<dialects::Bit7> bit7Named(std::string_view name) {
  if (name == "blink") {
    return dialects::Bit7::blink;
  }
  if (name == "bright-background") {
    return dialects::Bit7::brightBackground;
  }
  return std::nullopt;
}

class Parser {
 public:
  explicit Parser(std::string_view source) : source_(source) {}

  void line(std::string_view text, int number) {
    const std::string_view line = trimmed(text);
    const bool rowLine = inRows_ && !line.empty() && line.front() == '"' && text.front() != '"';
    if (!rowLine) {
      inRows_ = false;
    }
    if (line.empty() || line.front() == '#') {
      return;
    }
    if (rowLine) {
      take(bytesIn(line), [&](std::string row) { current().rows.push_back(std::move(row)); }, number);
      return;
    }
    const std::size_t blank = std::min(line.find_first_of(kBlanks), line.size());
    const std::string_view command = line.substr(0, blank);
    const std::string_view rest = trimmed(line.substr(blank));
    if (command == "CASE") {
      cases_.push_back(ScreenCase{.name = std::string(rest), .place = place(number)});
      return;
    }
    if (cases_.empty()) {
      return problem(number, "a line before the first CASE");
    }
    command_(command, rest, number);
  }

  std::vector<ScreenCase> cases() && { return std::move(cases_); }

 private:
  void command_(std::string_view command, std::string_view rest, int number) {
    ScreenCase& screenCase = current();
    if (command == "DIALECT") {
      take(dialects::dialectNamed(rest), [&](dialects::Dialect dialect) { screenCase.dialect = dialect; }, number);
    } else if (command == "HOST") {
      screenCase.host = std::string(rest);
    } else if (command == "PUSH") {
      take(bytesIn(rest), [&](const std::string& bytes) { screenCase.bytes += bytes; }, number);
    } else if (command == "ROWS") {
      inRows_ = true;
    } else if (command == "?CELL") {
      cell(rest, number);
    } else if (command == "?BIT7") {
      take(bit7Named(rest), [&](dialects::Bit7 bit7) { screenCase.bit7 = bit7; }, number);
    } else if (command == "?FAILS") {
      screenCase.fails = true;
    } else if (command == "VIEW" && rest == "terminal") {
      screenCase.onTerminal = true;
    } else if (command == "FILE") {
      screenCase.fileName = std::string(rest);
    } else if (command == "FROM") {
      screenCase.from = std::string(rest);
    } else if (command == "TOLD_AS") {
      screenCase.toldAs = std::string(rest);
    } else if (command == "?FG") {
      foreground(rest, number);
    } else {
      problem(number, "unknown command " + std::string(command));
    }
  }

  // ?CELL R,C = "b" HH: the cell's byte and its attribute in hexadecimal.
  void cell(std::string_view rest, int number) {
    const std::size_t equals = rest.find('=');
    const auto at = equals == std::string_view::npos ? std::nullopt : placeIn(rest.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? "" : trimmed(rest.substr(equals + 1));
    const std::size_t space = value.find_last_of(kBlanks);
    const auto byte = space == std::string_view::npos ? std::nullopt : bytesIn(value.substr(0, space));
    const auto attribute = space == std::string_view::npos ? std::nullopt : numberIn(value.substr(space + 1), 16);
    if (!at || !byte || byte->size() != 1 || !attribute) {
      return problem(number, "a ?CELL is R,C = \"b\" HH");
    }
    current().cells.push_back({at->first, at->second,
                               view::ScreenCell{static_cast<std::uint8_t>(byte->front()),
                                                static_cast<std::uint8_t>(*attribute)}});
  }

  // ?FG R,C = colour
  void foreground(std::string_view rest, int number) {
    const std::size_t equals = rest.find('=');
    const auto at = equals == std::string_view::npos ? std::nullopt : placeIn(rest.substr(0, equals));
    if (!at) {
      return problem(number, "a ?FG is R,C = colour");
    }
    current().foregrounds.push_back({at->first, at->second, std::string(trimmed(rest.substr(equals + 1)))});
  }

  template <class Value, class Use>
  void take(const std::optional<Value>& value, Use use, int number) {
    if (!value) {
      return problem(number, "a value the format does not know");
    }
    use(*value);
  }

  void problem(int number, const std::string& what) {
    if (cases_.empty()) {
      cases_.push_back(ScreenCase{.name = "Malformed", .place = place(number)});
    }
    if (!current().problem) {
      current().problem = place(number) + ": " + what;
    }
  }

  std::string place(int number) const { return std::string(source_) + ":" + std::to_string(number); }
  ScreenCase& current() { return cases_.back(); }

  std::string_view source_;
  std::vector<ScreenCase> cases_;
  bool inRows_ = false;
};

}  // namespace

std::vector<ScreenCase> parseScreenCases(std::string_view text, std::string_view source) {
  Parser parser(source);
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    parser.line(text.substr(0, end), ++number);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return std::move(parser).cases();
}

std::vector<ScreenCase> screenCasesOf(std::string_view suite) {
  for (const ScreenCaseFile& file : screenCaseFiles()) {
    if (file.name == suite) {
      return parseScreenCases(file.text, "tests/screen_cases/" + std::string(suite) + ".test");
    }
  }
  return {ScreenCase{.name = "Missing", .problem = "no tests/screen_cases/" + std::string(suite) + ".test"}};
}

CaseScreen screenOfCase(const ScreenCase& screenCase, bool byteAtATime) {
  dialects::Dialect readAs = screenCase.dialect;
  dialects::ReadingRules rules = dialects::definitionOf(screenCase.dialect);
  if (screenCase.host) {
    const dialects::Host* host = dialects::hostNamed(*screenCase.host);
    if (host == nullptr) {
      ADD_FAILURE() << screenCase.place << ": no host " << *screenCase.host;
      return {{}, dialects::Bit7::blink, false};
    }
    const dialects::ReadingOfHost reading = dialects::readingOf(*host, screenCase.dialect);
    readAs = reading.readAs;
    rules = reading.rules;
  }
  CaseScreen screen;
  view::CallerScreen caller([&](const view::ScreenRow& row) { screen.rows.push_back(row); }, readAs, rules);
  if (byteAtATime) {
    for (const char byte : screenCase.bytes) {
      caller.show(std::string_view(&byte, 1));
    }
  } else {
    caller.show(screenCase.bytes);
  }
  caller.endFile();
  caller.finish();
  EXPECT_EQ(caller.rows(), static_cast<long long>(screen.rows.size()));
  screen.bit7 = caller.bit7();
  screen.failed = caller.reader().failure().has_value();
  return screen;
}

std::string textOf(const view::ScreenRow& row) {
  std::string text;
  for (const auto& cell : row) {
    text += static_cast<char>(cell.byte);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<std::string> textsOf(const std::vector<view::ScreenRow>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) {
    texts.push_back(textOf(row));
  }
  return texts;
}

}  // namespace testing_support
