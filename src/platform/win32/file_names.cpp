#include "platform/file_names.h"

#include "platform/win32/path_names.h"

namespace platform {

std::string_view nameWithoutDirectory(std::string_view path) { return path.substr(win32::directoryLength(path)); }

}  // namespace platform
