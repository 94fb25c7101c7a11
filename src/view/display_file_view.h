#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/console_renderer.h"
#include "view/caller_screen.h"
#include "view/display_codes.h"

namespace view {

/// Shows display files one after another on a terminal as a caller's screen
/// would: colour codes change the text attribute, "@CLS@" clears the screen,
/// every other byte goes to the screen as the console shows it. Entirely
/// passive: it only appends what the terminal is to be sent, and takes each
/// file a part at a time.
class DisplayFileView {
 public:
  DisplayFileView(int terminalWidth, int terminalHeight);

  /// The next part of the file being shown. On a terminal, "@CLS@" first
  /// scrolls what the screen shows into the terminal's history, so that it
  /// is cleared from sight but not lost.
  void show(std::string_view part, std::string& out);
  /// The file ends: a code it ends in the middle of is shown as it stands.
  void endFile(std::string& out);

  /// Gives the terminal its own colours back and leaves the cursor at the
  /// start of a row, so that the shell's prompt stands on a line of its own.
  void finish(std::string& out);

 private:
  void showPieces(std::string& out);
  void clearScreen(std::string& out);

  int terminalHeight_;
  dos_screen::ConsoleRenderer renderer_;
  std::uint8_t attribute_ = kOrdinaryText;
  DisplayCodeSplitter splitter_;
  std::vector<DisplayPiece> pieces_;
};

}  // namespace view
