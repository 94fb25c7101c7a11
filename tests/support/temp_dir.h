#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fixtures/file_bytes.h"

namespace testing_support {

/// A fresh directory under the system's temporary directory, removed with
/// everything in it at the end of the test. Open to every user, so that a
/// run as an unprivileged user can reach it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// The path of `name` inside the directory.
  std::string operator/(std::string_view name) const;

 private:
  std::string path_;
};

using fixtures::readFile;
using fixtures::writeFile;
bool fileExists(const std::string& path);
/// A regular file's bytes; none when the path names no regular file.
inline std::optional<std::string> contentOf(const std::string& path) {
  std::error_code unknown;
  return std::filesystem::is_regular_file(path, unknown) ? std::optional(readFile(path)) : std::nullopt;
}
void makeDirectory(const std::string& path);
/// The names of the entries of a directory: its listing, to check that a
/// run left nothing behind and took nothing away.
inline std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace testing_support
