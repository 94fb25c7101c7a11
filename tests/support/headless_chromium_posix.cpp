#include "support/headless_chromium.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

namespace {

// Long enough for a slow machine to start Chromium; a browser that hangs
// fails the test instead of holding up the suite.
constexpr unsigned kReadingHangSeconds = 120;

std::vector<std::string> headlessArguments(const std::string& profile) {
  std::vector<std::string> arguments{"--headless", "--disable-gpu", "--hide-scrollbars", "--user-data-dir=" + profile};
  if (::geteuid() == 0) {
    arguments.push_back("--no-sandbox");
  }
  return arguments;
}

}  // namespace

RunResult runHeadlessChromium(const std::string& program, const std::string& profile, const std::string& page,
                              std::vector<std::string> options) {
  std::vector<std::string> arguments = headlessArguments(profile);
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("file://" + page);
  return runProgram(program, runOptionsWith(std::move(arguments)));
}

RunResult readAccessibilityTree(const std::string& python, const std::string& program, const std::string& profile,
                                const std::string& page, TreeLines lines) {
  std::vector<std::string> arguments{QUELLOX_SOURCE_DIR "/tests/support/accessibility_tree.py"};
  if (lines == TreeLines::kEveryNode) {
    arguments.emplace_back("--every-node");
  }
  arguments.insert(arguments.end(), {page, program});
  for (std::string& argument : headlessArguments(profile)) {
    arguments.push_back(std::move(argument));
  }
  RunOptions options = runOptionsWith(std::move(arguments));
  options.onBuildMachine = true;
  options.hangSeconds = kReadingHangSeconds;
  return runProgram(python, options);
}

}  // namespace testing_support
