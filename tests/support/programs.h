#pragma once

#include <string>

namespace testing_support {

/// The programs of this build that the end-to-end tests start.
inline const std::string kQuellox = QUELLOX_BINARY;
inline const std::string kViewer = QUELLOX_VIEW_BINARY;
inline const std::string kQuelloxTop = QUELLOX_TOP_BINARY;
inline const std::string kMkusers = MKUSERS_BINARY;

/// The source tree, for its examples and its documents.
inline const std::string kSourceDir = QUELLOX_SOURCE_DIR;

}  // namespace testing_support
