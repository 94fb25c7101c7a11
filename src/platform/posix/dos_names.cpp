#include "platform/posix/dos_names.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/error_numbers.h"

namespace platform::posix {

namespace {

bool nameExists(const HostPath& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool isDirectory(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Without memory or a free handle the directory cannot be read, and going on
// as if nothing matched could create another file than the one named. A
// directory that may be searched but not read is taken as matching nothing.
// What keeps a directory from being searched for a name in any case.
constexpr std::string_view kNotLookedUp = "a directory of the name could not be searched";

bool isLookupFailure(int errorCode) { return errorCode == ENOMEM || errorCode == EMFILE || errorCode == ENFILE; }

/// Appends to `path` the first entry of `directory`, in byte order, that
/// equals the component but for ASCII case; byte order keeps the choice
/// repeatable. `found` tells whether there was one.
Result<void> appendEntryMatchingCase(const HostPath& directory, std::string_view component, HostPath& path,
                                    bool& found) {
  found = false;
  std::array<char, NAME_MAX + 1> wanted{};
  if (component.size() >= wanted.size()) {
    return {};  // no entry has so long a name
  }
  std::copy(component.begin(), component.end(), wanted.begin());
  DIR* stream = ::opendir(directory.text().empty() ? "." : directory.c_str());
  if (stream == nullptr) {
    if (isLookupFailure(errno)) {
      return Failure::ofProgram(kNotLookedUp, errorNumberFor(errno, FileOperation::open));
    }
    return {};
  }
  std::array<char, NAME_MAX + 1> match{};
  while (const dirent* entry = ::readdir(stream)) {
    if (::strcasecmp(entry->d_name, wanted.data()) == 0 && (!found || std::strcmp(entry->d_name, match.data()) < 0)) {
      const std::string_view name(entry->d_name);  // at most NAME_MAX characters
      *std::copy(name.begin(), name.end(), match.begin()) = '\0';
      found = true;
    }
  }
  ::closedir(stream);
  if (found) {
    path.appendComponent(match.data());
  }
  return {};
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

Result<void> resolvedPathOf(std::string_view dosName, HostPath& path);

}  // namespace

void HostPath::append(std::string_view bytes) {
  if (tooLong_ || bytes.size() >= text_.size() - length_) {
    tooLong_ = true;
    return;
  }
  std::copy(bytes.begin(), bytes.end(), text_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += bytes.size();
  text_[length_] = '\0';
}

void HostPath::appendComponent(std::string_view component) {
  if (length_ > 0 && text_[length_ - 1] != '/') {
    append("/");
  }
  append(component);
}

void HostPath::replaceAll(char from, char to) {
  std::replace(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(length_), from, to);
}

void HostPath::cutTo(std::size_t length) {
  length_ = std::min(length, length_);
  text_[length_] = '\0';
}

// A device name in a directory that does not exist names nothing, as on DOS
// (where "IF EXIST dir\NUL" tested for the directory).
Result<void> hostPathFor(std::string_view dosName, HostPath& path) {
  const std::size_t separator = dosName.find_last_of("/\\");
  const bool bare = separator == std::string_view::npos;
  if (const DosDevice* device = dosDeviceNamedBy(dosName.substr(bare ? 0 : separator + 1))) {
    HostPath directory;
    if (!bare) {
      if (const auto error = resolvedPathOf(dosName.substr(0, std::max<std::size_t>(separator, 1)), directory);
          !error) {
        return error;
      }
    }
    if (bare || isDirectory(directory.c_str())) {
      path.cutTo(0);
      path.append(device->path);
      return {};
    }
  }
  return resolvedPathOf(dosName, path);
}

namespace {

Result<void> resolvedPathOf(std::string_view dosName, HostPath& path) {
  HostPath spelt;
  spelt.append(dosName);
  if (spelt.tooLong()) {
    return failureOf(ENAMETOOLONG, FileOperation::open);
  }
  spelt.replaceAll('\\', '/');
  if (nameExists(spelt)) {
    path = spelt;
    return {};
  }

  const std::string_view name = spelt.text();
  path.cutTo(0);
  if (name.starts_with('/')) {
    path.append("/");
  }
  std::size_t start = path.text().size();
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty()) {
      const std::size_t resolved = path.text().size();
      path.appendComponent(component);
      if (!nameExists(path)) {
        path.cutTo(resolved);
        const HostPath directory = path;
        bool found = false;
        if (const auto error = appendEntryMatchingCase(directory, component, path, found); !error) {
          return error;
        }
        if (!found) {
          path.appendComponent(name.substr(start));
          break;
        }
      }
    }
    start = end + 1;
  }
  if (path.tooLong()) {
    return failureOf(ENAMETOOLONG, FileOperation::open);
  }
  return {};
}

}  // namespace

bool parentDirectoryExists(const HostPath& path) {
  const std::size_t slash = path.text().find_last_of('/');
  if (slash == std::string_view::npos) {
    return isDirectory(".");
  }
  HostPath parent = path;
  parent.cutTo(slash == 0 ? 1 : slash);
  return isDirectory(parent.c_str());
}

}  // namespace platform::posix
