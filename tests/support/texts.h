#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace testing_support {

/// `text` with every `from` in it turned into `to`.
inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace testing_support
