#include "support/needed_tool.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

bool isInstalled(const std::string& program) {
  return !program.empty() && !program.ends_with("-NOTFOUND") && std::filesystem::exists(program);
}

bool everyToolIsNeeded() {
  const char* const setting = std::getenv("QUELLOX_EVERY_TOOL");
  return setting != nullptr && *setting != '\0';
}

}  // namespace testing_support
