#pragma once

#include <limits.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/result.h"

namespace platform::posix {

/// A host path in a buffer of fixed size, as long as the system takes one;
/// building one never needs the heap. A path that does not fit is marked too
/// long, never cut.
class HostPath {
 public:
  const char* c_str() const { return text_.data(); }
  std::string_view text() const { return {text_.data(), length_}; }
  bool tooLong() const { return tooLong_; }

  void append(std::string_view bytes);
  /// Appends a slash unless the path is empty or ends in one, then `component`.
  void appendComponent(std::string_view component);
  void replaceAll(char from, char to);
  /// Cuts the path back to its first `length` bytes.
  void cutTo(std::size_t length);

 private:
  std::array<char, PATH_MAX> text_{};
  std::size_t length_ = 0;
  bool tooLong_ = false;
};

/// Turns a DOS file name into the path to open here: every backslash becomes
/// a slash and, where the name does not exist as spelt, each component is
/// looked up without regard to ASCII case, as DOS would find it. The exact
/// spelling wins when both exist; a component that matches nothing is kept as
/// spelt, with the rest of the name, so that a new file is created as named.
/// CON and NUL as the last component (any case, any extension, in a
/// directory that exists) are the console's terminal and /dev/null.
/// A name too long for the system fails with 3; a directory that cannot be
/// searched for want of memory or file handles fails the lookup with its
/// error number.
Result<void> hostPathFor(std::string_view dosName, HostPath& path);

/// Whether the directory part of a host path ("." for a bare name) is a directory.
bool parentDirectoryExists(const HostPath& path);

}  // namespace platform::posix
