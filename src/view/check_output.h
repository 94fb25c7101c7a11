#pragma once

#include <string>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/findings.h"

namespace view {

/// What the render check of one file found.
struct CheckReport {
  std::string file;  // as messages name it
  dialects::Dialect dialect;
  std::vector<dialects::Trap> traps;
  std::vector<const dialects::HostFinding*> hosts;
};

/// The findings for a reader: a line for the file, one for each trap, then
/// for each host whether it shows the file as meant, and where not, its
/// first differences.
std::string checkAsText(const CheckReport& report);
/// The same as one JSON object, for a script.
std::string checkAsJson(const CheckReport& report);

}  // namespace view
