#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

namespace testing_support {

/// Chromium `program`, headless, on the page file `page`, with a profile of
/// its own in the directory `profile` and the further `options`
/// (--dump-dom, --screenshot=FILE ...). Its sandbox is turned off only
/// where the tests run as root, where Chromium refuses to start with it.
RunResult runHeadlessChromium(const std::string& program, const std::string& profile, const std::string& page,
                              std::vector<std::string> options);

}  // namespace testing_support
