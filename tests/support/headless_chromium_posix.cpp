#include "support/headless_chromium.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

RunResult runHeadlessChromium(const std::string& program, const std::string& profile, const std::string& page,
                              std::vector<std::string> options) {
  std::vector<std::string> arguments{"--headless", "--disable-gpu", "--hide-scrollbars", "--user-data-dir=" + profile};
  if (::geteuid() == 0) {
    arguments.push_back("--no-sandbox");
  }
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back("file://" + page);
  return runProgram(program, runOptionsWith(std::move(arguments)));
}

}  // namespace testing_support
