#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

namespace view_testing {

/// A terminal emulator's screen (libvterm), fed with what a program wrote.
/// Rows and columns count from 1.
class TerminalScreen {
 public:
  TerminalScreen(int rows, int columns);
  ~TerminalScreen();
  TerminalScreen(TerminalScreen&& other) noexcept;
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;
  TerminalScreen& operator=(TerminalScreen&&) = delete;

  void feed(std::string_view bytes);

  int rows() const { return rows_; }
  /// The text of the row as UTF-8, blanks at its end dropped.
  std::string rowText(int row) const;
  /// The text shown from `first` to `last`, both included.
  std::string shown(int row, int first, int last) const;
  /// The terminal's palette index of the cell's colours (ANSI order,
  /// 8-15 bright); -1 for the terminal's own colour.
  int foregroundAt(int row, int column) const;
  int backgroundAt(int row, int column) const;
  bool blinksAt(int row, int column) const;
  int cursorRow() const;
  int cursorColumn() const;
  /// The first row that shows `text`, or 0.
  int rowShowing(std::string_view text) const;
  /// The rows scrolled off the top, oldest first, blanks at their ends dropped.
  const std::vector<std::string>& history() const { return *history_; }

 private:
  VTermScreenCell cellAt(int row, int column) const;

  int rows_;
  int columns_;
  VTerm* terminal_;
  std::unique_ptr<std::vector<std::string>> history_;  // stays put when the screen moves
};

struct TerminalRun {
  int exitCode = -1;  // -1 when a signal ended the program
  std::string standardError;
  TerminalScreen screen;
};

/// Runs the program to its end with standard input and output on a
/// pseudo-terminal of the given size, standard error on a pipe of its own.
TerminalRun runOnTerminal(const std::string& program, const std::vector<std::string>& arguments, int rows,
                          int columns);

}  // namespace view_testing
