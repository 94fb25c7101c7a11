#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

/// Runs `write` with the program's bulletin on a device that keeps the
/// boundaries of what it is handed: the result is one string per hand-over,
/// which for a device is one per write operation.
std::vector<std::string> captureWriteOperations(const std::function<void()>& write);

/// The bytes that `write` puts into the program's bulletin.
std::string captureBytes(const std::function<void()>& write);

}  // namespace testing_support
