#pragma once

#include <string>
#include <vector>

namespace testing_support {

/// Every --format of quellox-view that this build writes: png only where
/// the build draws pictures (QUELLOX_PICTURES).
inline std::vector<std::string> everyExportFormat() {
  std::vector<std::string> formats{"text", "ansi", "html", "pcb", "wildcat", "ctrla",
                                   "pipe", "mystic", "wwiv", "avatar", "ansi-utf8"};
#ifdef QUELLOX_PICTURES
  formats.push_back("png");
#endif
  return formats;
}

}  // namespace testing_support
