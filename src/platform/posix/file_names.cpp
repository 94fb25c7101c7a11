#include "platform/file_names.h"

#include <cstddef>

namespace platform {

std::string_view nameWithoutDirectory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
