#include "support/conference.h"

#include <cstdio>
#include <filesystem>
#include <regex>

namespace testing_support {

Conference::Conference(const std::vector<fixtures::UserEntry>& users) {
  makeDirectory(confPath());
  makeDirectory(dataPath());
  writeFile(conferenceUserFile(), fixtures::encodeConference(users));
  writeFile(mainUserFile(), std::string(users.size() * fixtures::kMainUserRecordSize, '\0'));
  rememberInputs();
}

Conference::Conference(std::string_view conferenceUserBytes) : Conference() {
  writeFile(conferenceUserFile(), conferenceUserBytes);
  rememberInputs();
}

std::vector<std::string> Conference::arguments() const { return {"c", confPath(), dataPath(), bulletin()}; }

RunResult Conference::run(RunOptions options) const {
  if (options.arguments.empty()) {
    options.arguments = arguments();
  }
  return runProgram(QUELLOX_BINARY, options);
}

void Conference::openToEveryone() const {
  using std::filesystem::perms;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_.path())) {
    const auto mode = entry.is_directory() ? perms::all : perms::owner_read | perms::owner_write | perms::group_read |
                                                             perms::group_write | perms::others_read |
                                                             perms::others_write;
    if (!entry.is_symlink()) {
      std::filesystem::permissions(entry.path(), mode);
    }
  }
}

namespace {

std::optional<std::string> contentOf(const std::string& path) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    return std::nullopt;
  }
  return readFile(path);
}

}  // namespace

void Conference::rememberInputs() {
  conferenceUserBytes_ = contentOf(conferenceUserFile());
  mainUserBytes_ = contentOf(mainUserFile());
}

bool Conference::inputsUnchanged() const {
  return contentOf(conferenceUserFile()) == conferenceUserBytes_ && contentOf(mainUserFile()) == mainUserBytes_;
}

bool isRuntimeErrorReport(const std::string& text, int errorNumber) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", errorNumber);
  return std::regex_match(text, std::regex(std::string("Runtime error ") + number + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

}  // namespace testing_support
