#include "platform/posix/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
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

struct DosDevice {
  std::string_view name;
  const char* path;
};

// The two that a sysop's batch file names as the bulletin: the console (the
// terminal the program was started from, whatever its output streams were
// sent to, as CON was on DOS) and the bit bucket.
constexpr std::array kDosDevices{
    DosDevice{"CON", "/dev/tty"},
    DosDevice{"NUL", "/dev/null"},
};

/// The device that the last component names as DOS took it: any case, any
/// extension.
const DosDevice* dosDeviceNamedBy(std::string_view component) {
  const std::string_view base = component.substr(0, component.find('.'));
  for (const auto& device : kDosDevices) {
    if (base.size() == device.name.size() &&
        ::strncasecmp(base.data(), device.name.data(), device.name.size()) == 0) {
      return &device;
    }
  }
  return nullptr;
}

std::string resolvedPathOf(const std::string& spelt) {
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

}  // namespace

// A device name in a directory that does not exist names nothing, as on DOS
// (where "IF EXIST dir\NUL" tested for the directory).
std::string hostPathFor(std::string_view dosName) {
  std::string spelt(dosName);
  std::replace(spelt.begin(), spelt.end(), '\\', '/');
  const std::size_t slash = spelt.find_last_of('/');
  const std::string_view lastComponent = std::string_view(spelt).substr(slash == std::string::npos ? 0 : slash + 1);
  if (const DosDevice* device = dosDeviceNamedBy(lastComponent)) {
    if (slash == std::string::npos || isDirectory(resolvedPathOf(spelt.substr(0, std::max<std::size_t>(slash, 1))))) {
      return device->path;
    }
  }
  return resolvedPathOf(spelt);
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
