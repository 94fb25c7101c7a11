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

/// How much of the accessibility tree is printed, a line a node.
enum class TreeLines {
  /// Each image ("img NAME"), table ("table NAME") and row
  /// ("row CELL|CELL|...").
  kImagesTablesAndRows,
  /// Each node that is not ignored: its role and its name as a JSON
  /// string (`link "NAME"`), indented by its depth.
  kEveryNode,
};

/// The page's accessibility tree as headless Chromium (as above) builds it,
/// read through the DevTools protocol by support/accessibility_tree.py run
/// with `python`: on standard output the `lines`, in the tree's order.
RunResult readAccessibilityTree(const std::string& python, const std::string& program, const std::string& profile,
                                const std::string& page, TreeLines lines = TreeLines::kImagesTablesAndRows);

}  // namespace testing_support
