#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/programs.h"
#include "support/temp_dir.h"

/// What a run shows when a standard stream is a user file: the exit code
/// and the one report line, on the other stream or nowhere.
namespace testing_support {

enum class ReportOn { output, error, nowhere };

inline bool reportsAsQuellox(const std::string& program) { return program == kQuellox || program == kQuelloxTop; }

/// Every program refuses with error 5 (access denied).
inline constexpr int kExitCodeForAUserFileStream = 5;

/// The report of the refusal when it goes to `reportOn`, naming the other
/// stream where the program names it.
inline std::string reportOfAUserFileStream(const std::string& program, ReportOn reportOn) {
  if (reportsAsQuellox(program)) {
    return "Runtime error 005 at 0002:0009.\r\n";
  }
  const std::string name = program == kViewer ? "quellox-view" : "mkusers";
  const std::string refused = reportOn == ReportOn::output ? "standard error" : "standard output";
  return name + ": " + refused + ": users.cnf and users.dat are never written\n";
}

/// Every file below the directory, with its bytes: that a run wrote
/// nothing, made nothing and took nothing away.
inline std::map<std::string, std::string> filesBelow(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), directory).string()] = readFile(entry.path().string());
    }
  }
  return files;
}

}  // namespace testing_support
