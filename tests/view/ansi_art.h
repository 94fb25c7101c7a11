#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// ANSI art read as the scene's viewers read it: code page 437 bytes in
/// 80 columns with the wrap at the last column, CR, LF, SGR colours (0 reset,
/// 1 bold = bright foreground, 5 blink, 30-37, 40-47), the end at byte 26.
/// Anything else that acts (another escape sequence, a backspace, a tab)
/// is a fault of the file, noted in `faults`. Rows and columns count from 1.
class AnsiArt {
 public:
  explicit AnsiArt(std::string_view file);

  int rows() const { return static_cast<int>(cells_.size()); }
  /// The bytes shown from `first` to `last`, blanks where nothing was written.
  std::string shown(int row, int first, int last) const;
  /// The row's bytes without the blanks at its end.
  std::string row(int row) const;
  /// The first row that shows `text`, or 0.
  int rowShowing(std::string_view text) const;
  /// The IBM text attribute of a cell (light grey on black where nothing was written).
  std::uint8_t attribute(int row, int column) const;
  const std::vector<std::string>& faults() const { return faults_; }
  /// What follows the end-of-file byte.
  const std::string& afterEnd() const { return afterEnd_; }

 private:
  struct Cell {
    char byte = ' ';
    std::uint8_t attribute = 0x07;
  };
  void put(char byte);
  void applySgr(std::string_view parameters);

  std::vector<std::vector<Cell>> cells_;
  int row_ = 0;
  int column_ = 0;
  std::uint8_t attribute_ = 0x07;
  std::vector<std::string> faults_;
  std::string afterEnd_;
};

}  // namespace testing_support
