#pragma once

#include <optional>
#include <string>

namespace platform {

/// A file read to its end, or why it could not be.
struct WholeFile {
  std::string bytes;
  std::optional<std::string> failure;  // the system's words, e.g. "No such file or directory"
};

/// Reads the file at a host path (no DOS name mapping) to its end.
WholeFile readWholeFile(const std::string& path);

}  // namespace platform
