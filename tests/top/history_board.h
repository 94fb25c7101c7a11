#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/conference.h"
#include "support/programs.h"

namespace testing_support {

using fixtures::UserEntry;

/// A board of one store that nights are recorded into.
class Board {
 public:
  Board() : store_(conference_.directory() / "history.db") {}

  const std::string& store() const { return store_; }
  void setStore(const std::string& path) { store_ = path; }
  Conference& conference() { return conference_; }

  /// Runs quellox-top with the store on the conference as named.
  RunResult run(std::vector<std::string> options, const std::string& output, const std::string& name = "c",
                RunOptions run = {}) const {
    options.insert(options.begin(), {"--history", store_});
    options.insert(options.end(), {name, conference_.confPath(), conference_.dataPath(), output});
    run.arguments = std::move(options);
    return testing_support::runProgram(testing_support::kQuelloxTop, run);
  }

  /// Records the night of these users.
  void record(const std::string& night, const std::vector<UserEntry>& users, const std::string& name = "c") {
    writeFile(conference_.conferenceUserFile(), fixtures::encodeConference(users));
    const RunResult result = run({"--night", night}, conference_.directory() / "night.pcb", name);
    ASSERT_EQ(result.exitCode, 0) << night << "\n" << result.standardOutput << result.standardError;
  }

  /// The rows of a window's CSV list: each user's name and the columns after it.
  std::vector<std::map<std::string, std::string>> list(const std::string& over, const std::string& night,
                                                       std::vector<std::string> options = {},
                                                       const std::string& name = "c") const {
    const std::string output = conference_.directory() / "list.csv";
    options.insert(options.end(), {"--no-record", "--format", "csv", "--over", over, "--night", night});
    const RunResult result = run(options, output, name);
    if (result.exitCode != 0) {
      throw std::runtime_error("quellox-top failed: " + result.standardOutput + result.standardError);
    }
    std::istringstream text(readFile(output));
    std::vector<std::string> keys;
    std::vector<std::map<std::string, std::string>> rows;
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) {
        fields.push_back(cell);
      }
      if (keys.empty()) {
        keys = fields;
        continue;
      }
      std::map<std::string, std::string> row;
      for (std::size_t at = 0; at < keys.size() && at < fields.size(); ++at) {
        row[keys[at]] = fields[at];
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  Conference conference_;
  std::string store_;
};

}  // namespace testing_support
