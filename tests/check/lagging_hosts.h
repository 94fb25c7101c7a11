#pragma once

#include <string>

/// A display file for the render check's rule of a host's screen far ahead
/// of or behind the file's own.
namespace testing_support {

/// An @X file of some 1.2 MB:
/// - 12 000 rows each followed by ESC[A, which a host that reads the file
///   as ANSI text draws over one another, so that the file's own screen
///   runs ahead of it by far more than the check's 4096 rows;
/// - a save code, on which libansilove parts from the file's own screen;
/// - 12 000 rows of 75 columns, which a host that shows @X as text wraps
///   in two, so that its screen runs ahead of the file's own;
/// - a row filled to the last column, on which Synchronet parts.
inline std::string fileTheHostsLagBehindAndAhead() {
  constexpr int kRows = 12000;
  std::string file;
  for (int row = 0; row < kRows; ++row) {
    file += "@X1Eover " + std::to_string(row) + "\r\n\x1b[A";
  }
  file += "@X1Fab@X00cd\r\n";
  for (int row = 0; row < kRows; ++row) {
    file += "@X1Frow " + std::to_string(row) + " " + std::string(60, '=') + "@X0E|07ab\r\n";
  }
  return file + "@X07" + std::string(80, '=') + "\r\nlast\r\n";
}

}  // namespace testing_support
