#include "platform/posix/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace platform::posix {

namespace {

bool nameExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

std::string joined(const std::string& directory, std::string_view component) {
  if (directory.empty()) {
    return std::string(component);
  }
  std::string path = directory;
  if (path.back() != '/') {
    path += '/';
  }
  path += component;
  return path;
}

/// The first entry of the directory, in byte order, that equals the
/// component but for ASCII case; byte order keeps the choice repeatable.
std::optional<std::string> entryMatchingCase(const std::string& directory, const std::string& component) {
  DIR* stream = ::opendir(directory.empty() ? "." : directory.c_str());
  if (stream == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> match;
  while (const dirent* entry = ::readdir(stream)) {
    if (::strcasecmp(entry->d_name, component.c_str()) == 0 && (!match || entry->d_name < *match)) {
      match = entry->d_name;
    }
  }
  ::closedir(stream);
  return match;
}

}  // namespace

std::string hostPathFor(std::string_view dosName) {
  std::string spelt(dosName);
  std::replace(spelt.begin(), spelt.end(), '\\', '/');
  if (nameExists(spelt)) {
    return spelt;
  }

  std::string resolved = spelt.starts_with('/') ? "/" : "";
  std::size_t start = resolved.size();
  while (start <= spelt.size()) {
    const std::size_t end = std::min(spelt.find('/', start), spelt.size());
    const std::string component = spelt.substr(start, end - start);
    if (!component.empty()) {
      std::string candidate = joined(resolved, component);
      if (!nameExists(candidate)) {
        const auto match = entryMatchingCase(resolved, component);
        if (!match) {
          return joined(resolved, std::string_view(spelt).substr(start));
        }
        candidate = joined(resolved, *match);
      }
      resolved = std::move(candidate);
    }
    start = end + 1;
  }
  return resolved;
}

std::string parentDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace platform::posix
