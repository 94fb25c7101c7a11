#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// A bulletin line as a caller's screen lays it out: an "@X" code with two
/// hexadecimal digits and "@CLS@" take no position, a backspace moves one
/// position to the left without erasing, every other byte takes one.
/// Positions count from 1.
class DisplayLine {
 public:
  explicit DisplayLine(std::string_view bytes);

  /// The character shown at the position, or ' ' where nothing was written.
  char at(int position) const;
  /// The text shown from `first` to `last`, both included.
  std::string shown(int first, int last) const;
  /// The last position a byte was written at.
  int lastWrittenPosition() const { return static_cast<int>(cells_.size()); }
  /// The first position at which `text` is shown, or 0.
  int positionOf(std::string_view text) const;

 private:
  std::string cells_;
};

/// The bulletin's lines, each without its CR LF.
std::vector<std::string> splitLines(std::string_view bulletin);

}  // namespace testing_support
