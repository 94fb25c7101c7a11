#pragma once

#include <string_view>

namespace platform {

/// A path's last part, without the directory that holds it, by the
/// system's own rule: after the last slash on POSIX; after the last
/// backslash, slash or drive colon on Windows ("C:bull1.pcb" is bull1.pcb).
std::string_view nameWithoutDirectory(std::string_view path);

}  // namespace platform
