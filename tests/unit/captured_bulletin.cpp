#include "captured_bulletin.h"

namespace testing_support {

std::string captureBytes(const std::function<void()>& write) {
  std::string bytes;
  for (const auto& operation : captureWriteOperations(write)) {
    bytes += operation;
  }
  return bytes;
}

}  // namespace testing_support
