#include "support/manual.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace testing_support {

namespace {

std::string withSingleBlanks(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

std::string renderManual(const std::string& page) {
#ifdef QUELLOX_RENDERED_MANUALS
  // A Windows build's tests cannot run man: the build rendered the page.
  const std::filesystem::path rendered =
      std::filesystem::path(QUELLOX_RENDERED_MANUALS) / (std::filesystem::path(page).filename().string() + ".txt");
  return withSingleBlanks(readFile(rendered.string()));
#else
  RunOptions options;
  options.arguments = {"-l", page};
  // Wide enough that no entry is broken or hyphenated; plain ASCII.
  options.environment = {"MANWIDTH=1000", "LC_ALL=C"};
  options.onBuildMachine = true;
  const RunResult rendered = runProgram(QUELLOX_MAN, options);
  if (rendered.exitCode != 0 || rendered.standardOutput.empty()) {
    throw std::runtime_error("man -l " + page + " failed: " + rendered.standardError);
  }
  return withSingleBlanks(rendered.standardOutput);
#endif
}

}  // namespace

bool manIsInstalled() {
#ifdef QUELLOX_RENDERED_MANUALS
  return true;
#else
  return isInstalled(QUELLOX_MAN);
#endif
}

const std::string& manualText() {
  static const std::string text = renderManual(QUELLOX_MANUAL);
  return text;
}

std::string placeInManual(std::string_view operation) { return placeInText(manualText(), operation); }

std::string placeInText(const std::string& manual, std::string_view operation) {
  std::string entry(" ");
  entry.append(operation).push_back('.');
  const std::size_t at = manual.find(entry);
  constexpr std::size_t kPlaceLength = 9;  // XXXX:XXXX
  if (at == std::string::npos || at < kPlaceLength) {
    return "";
  }
  const std::string place = manual.substr(at - kPlaceLength, kPlaceLength);
  return std::regex_match(place, std::regex("[0-9A-F]{4}:[0-9A-F]{4}")) ? place : "";
}

std::string reportInManual(int errorNumber, CheckPlace place) { return reportInText(manualText(), errorNumber, place); }

std::string reportInText(const std::string& manual, int errorNumber, CheckPlace place) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", errorNumber);
  return std::string("Runtime error ") + number + " at " + placeInText(manual, entryOf(place).operation) + ".\r\n";
}

std::string renderedManual(const std::string& page) { return renderManual(page); }

}  // namespace testing_support
