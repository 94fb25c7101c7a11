#include "nightly/failure_words.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "dos_screen/message_text.h"
#include "state/check_places.h"

namespace nightly {

namespace {

constexpr std::string_view kReportStart = "Runtime error ";
constexpr std::string_view kReportAt = " at ";
constexpr int kHexadecimal = 16;

struct Report {
  std::string_view text;  // "Runtime error 002 at 0002:0003"
  int number = 0;
  std::uint16_t area = 0;
  std::uint16_t check = 0;
};

template <class Number>
bool readNumber(std::string_view digits, Number& value, int base) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return !digits.empty() && error == std::errc{} && end == digits.data() + digits.size();
}

// The last report in the output: "Runtime error NNN at XXXX:XXXX."
std::optional<Report> lastReport(std::string_view output) {
  const std::size_t start = output.rfind(kReportStart);
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  constexpr std::size_t kNumberDigits = 3;
  constexpr std::size_t kPlaceDigits = 4;
  const std::string_view rest = output.substr(start + kReportStart.size());
  const std::size_t placeStart = kNumberDigits + kReportAt.size();
  if (rest.size() < placeStart + 2 * kPlaceDigits + 1 || rest.substr(kNumberDigits, kReportAt.size()) != kReportAt ||
      rest[placeStart + kPlaceDigits] != ':') {
    return std::nullopt;
  }
  Report report;
  report.text = output.substr(start, kReportStart.size() + placeStart + 2 * kPlaceDigits + 1);
  constexpr int kDecimal = 10;
  if (!readNumber(rest.substr(0, kNumberDigits), report.number, kDecimal) ||
      !readNumber(rest.substr(placeStart, kPlaceDigits), report.area, kHexadecimal) ||
      !readNumber(rest.substr(placeStart + kPlaceDigits + 1, kPlaceDigits), report.check, kHexadecimal)) {
    return std::nullopt;
  }
  return report;
}

void replaceAll(std::string& text, std::string_view name, std::string_view by) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + by.size())) {
    text.replace(at, name.size(), by);
  }
}

// The check's words with the run's own names in place of the manual's.
std::string operationWith(std::string_view operation, const RunNames& names) {
  std::string words(operation);
  replaceAll(words, "confpath\\users.cnf", "users.cnf in " + names.confpath);
  replaceAll(words, "datapath\\users.dat", "users.dat in " + names.datapath);
  replaceAll(words, "pcbfile", names.output);
  return words;
}

std::optional<std::string> wordsOfReport(const Report& report, const RunNames& names) {
  for (const CheckPlaceEntry& place : kCheckPlaces) {
    if (static_cast<std::uint16_t>(place.area) != report.area || place.check != report.check) {
      continue;
    }
    std::string words = operationWith(place.operation, names);
    for (const ErrorNumberEntry& entry : kErrorNumberWords) {
      if (entry.number == report.number) {
        words += ": " + std::string(entry.words);
      }
    }
    return words + " (" + std::string(report.text) + ")";
  }
  return std::nullopt;
}

std::string_view lastLine(std::string_view output) {
  constexpr std::string_view kLineEnds = "\r\n";
  const std::size_t end = output.find_last_not_of(kLineEnds);
  if (end == std::string_view::npos) {
    return {};
  }
  const std::size_t before = output.find_last_of(kLineEnds, end);
  const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
  return output.substr(start, end + 1 - start);
}

}  // namespace

std::string failureWords(std::string_view output, int exitCode, int signal, const RunNames& names) {
  if (const std::optional<Report> report = lastReport(output)) {
    if (std::optional<std::string> words = wordsOfReport(*report, names)) {
      return *words;
    }
  }
  const std::string ending =
      signal != 0 ? "ended by signal " + std::to_string(signal) : "exit code " + std::to_string(exitCode);
  const std::string_view line = lastLine(output);
  if (line.empty()) {
    return ending;
  }
  // The program's own words, which may hold a name: shown, never obeyed.
  return dos_screen::escapedForMessage(line) + " (" + ending + ")";
}

}  // namespace nightly
