#include "support/conference.h"

#include <cstdio>
#include <filesystem>
#include <regex>

#include "support/checked_calls.h"
#include "support/programs.h"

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

std::vector<std::string> Conference::argumentsWithBulletin(const std::string& bulletin) const {
  return {"c", confPath(), dataPath(), bulletin};
}

RunResult Conference::run(RunOptions options) const {
  if (options.arguments.empty()) {
    options.arguments = arguments();
  }
  return runProgram(kQuellox, options);
}

void Conference::openToEveryone() const {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory_.path())) {
    const auto mode = entry.is_directory() ? 0777 : 0666;
    if (!entry.is_symlink()) {
      changeMode(entry.path().string(), mode);
    }
  }
}

void Conference::rememberInputs() {
  conferenceUserBytes_ = contentOf(conferenceUserFile());
  mainUserBytes_ = contentOf(mainUserFile());
}

bool Conference::inputsUnchanged() const {
  return contentOf(conferenceUserFile()) == conferenceUserBytes_ && contentOf(mainUserFile()) == mainUserBytes_;
}

RunResult runOnTheSampleConference(const std::string& bulletin) {
  RunOptions options;
  options.arguments = {"o/t_utils", kSourceDir + "/examples/conf1", kSourceDir + "/examples/data", bulletin};
  return runProgram(kQuellox, options);
}

bool isRuntimeErrorReport(const std::string& text, int errorNumber) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", errorNumber);
  return std::regex_match(text, std::regex(std::string("Runtime error ") + number + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

}  // namespace testing_support
