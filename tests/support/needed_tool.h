#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

/// Whether a program that CMake looked for when the build was configured
/// was found (find_program leaves NAME-NOTFOUND when not).
bool isInstalled(const std::string& program);

/// Whether this test run needs every tool: set by the whole test run
/// (tools/run-tests) through QUELLOX_EVERY_TOOL, so that a missing one
/// fails there instead of skipping.
bool everyToolIsNeeded();

}  // namespace testing_support

/// Ends the test when a tool it needs is missing: skipped, naming the tool,
/// or failed where every tool is needed. Never a pass without the check.
#define QUELLOX_NEEDS_TOOL(installed, tool)                                       \
  do {                                                                           \
    if (!(installed)) {                                                          \
      if (testing_support::everyToolIsNeeded()) {                                \
        FAIL() << "needs " << (tool) << ", which is not installed";              \
      }                                                                          \
      GTEST_SKIP() << "needs " << (tool) << ", which is not installed";          \
    }                                                                            \
  } while (false)
