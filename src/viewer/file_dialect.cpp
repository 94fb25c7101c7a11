#include "viewer/file_dialect.h"

#include "dialects/detection.h"
#include "platform/file_names.h"
#include "platform/stream_files.h"

namespace view {

dialects::Dialect dialectOfFile(const std::optional<dialects::Dialect>& named, const std::string& path,
                                std::string_view firstPart) {
  if (named) {
    return *named;
  }
  // Standard input has no name to tell: its bytes alone do.
  const std::string_view name = path == platform::kStandardStreamName ? std::string_view() : std::string_view(path);
  return dialects::detectedDialect(platform::nameWithoutDirectory(name), firstPart);
}

}  // namespace view
