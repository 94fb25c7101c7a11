#pragma once

#include <span>
#include <string_view>

namespace testing_support {

/// A file of tests/screen_cases, built into the tests so that they find it
/// on every system they run on (Wine's too).
struct ScreenCaseFile {
  std::string_view name;  // without ".test"
  std::string_view text;
};

std::span<const ScreenCaseFile> screenCaseFiles();

}  // namespace testing_support
