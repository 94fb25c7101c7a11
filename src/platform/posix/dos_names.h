#pragma once

#include <string>
#include <string_view>

namespace platform::posix {

/// Turns a DOS file name into the path to open here: every backslash becomes
/// a slash and, where the name does not exist as spelt, each component is
/// looked up without regard to ASCII case, as DOS would find it. The exact
/// spelling wins when both exist; a component that matches nothing is kept as
/// spelt, with the rest of the name, so that a new file is created as named.
/// CON and NUL as the last component (any case, any extension, in a
/// directory that exists) are the console's terminal and /dev/null.
std::string hostPathFor(std::string_view dosName);

/// The directory part of a host path ("." for a bare name).
std::string parentDirectoryOf(const std::string& path);

/// Whether the path names a directory.
bool isDirectory(const std::string& path);

}  // namespace platform::posix
