#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/findings.h"
#include "dialects/hosts.h"

namespace check {

/// What the render check of one file found.
struct CheckReport {
  std::string file;  // as messages name it
  dialects::Dialect dialect;
  std::vector<dialects::Trap> traps;
  std::vector<const dialects::HostFinding*> hosts;
  /// Hosts not judged, for they do not read the dialect.
  std::vector<const dialects::Host*> notReading;
};

/// The findings for a reader: a line for the file, one for each trap, then
/// for each host judged whether it shows the file as meant, and where not,
/// the export that is right there and its first differences; last a line
/// for each host that does not read the dialect, naming the export that it
/// reads.
std::string checkAsText(const CheckReport& report);
/// The same as one JSON object, for a script, without a line end after it.
std::string checkAsJson(const CheckReport& report);
/// A file that could not be checked, as one JSON object: its name and why.
std::string failureAsJson(std::string_view file, std::string_view reason);

}  // namespace check
