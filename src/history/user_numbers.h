#pragma once

#include <cstdint>
#include <string_view>

namespace history {

/// What a user's record of users.cnf holds that the history keeps: its
/// texts as stored (code page 437), and its three figures.
struct UserNumbers {
  std::string_view name;
  std::string_view location;
  std::int32_t posted = 0;
  std::int32_t files = 0;
  std::int32_t uploadK = 0;

  bool sameFigures(const UserNumbers& other) const {
    return posted == other.posted && files == other.files && uploadK == other.uploadK;
  }
};

}  // namespace history
