#include "injected_fault.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/conference.h"
#include "support/temp_dir.h"

namespace testing_support {

void setVariable(RunOptions& options, const std::string& name, const std::string& value) {
  const std::string prefix = name + "=";
  std::erase_if(options.environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
  options.environment.push_back(prefix + value);
}

std::vector<fixtures::UserEntry> numberedUsers(int count) {
  std::vector<fixtures::UserEntry> users;
  for (int i = 0; i < count; ++i) {
    users.push_back({"user" + std::to_string(i), "Anytown", 12, 3456, 78});
  }
  return users;
}

const std::string& bulletinOfAFaultlessRun(int count) {
  static std::map<int, std::string> bulletins;
  if (!bulletins.contains(count)) {
    const Conference conference(numberedUsers(count));
    if (conference.run().exitCode != 0) {
      throw std::runtime_error("a run without faults failed");
    }
    bulletins[count] = readFile(conference.bulletin());
  }
  return bulletins[count];
}

std::size_t loggedLines(const std::string& log) {
  if (!fileExists(log)) {
    return 0;
  }
  const std::string lines = readFile(log);
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::vector<std::size_t> loggedWrites(const std::string& log) {
  std::istringstream lines(readFile(log));
  std::vector<std::size_t> counts;
  std::size_t count = 0;
  while (lines >> count) {
    counts.push_back(count);
  }
  return counts;
}

}  // namespace testing_support
