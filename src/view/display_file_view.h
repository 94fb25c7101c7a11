#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_screen/console_renderer.h"
#include "view/caller_screen.h"
#include "view/display_file_screen.h"

namespace view {

/// Shows display files one after another on a terminal as a caller's screen
/// would: colour codes change the text attribute, "@CLS@" clears the screen,
/// every other byte goes to the screen as the console shows it. Entirely
/// passive: it only appends what the terminal is to be sent to `out`, which
/// the caller empties as it pleases. On a terminal, "@CLS@" first scrolls
/// what the screen shows into the terminal's history, so that it is cleared
/// from sight but not lost.
class DisplayFileView final : public DisplayFileScreen {
 public:
  DisplayFileView(int terminalWidth, int terminalHeight, std::string& out);

  /// Gives the terminal its own colours back and leaves the cursor at the
  /// start of a row, so that the shell's prompt stands on a line of its own.
  void finish() override;

 private:
  void write(std::string_view bytes, std::uint8_t attribute) override;
  void clearScreen(std::uint8_t attribute) override;

  int terminalHeight_;
  std::string& out_;
  dos_screen::ConsoleRenderer renderer_;
};

}  // namespace view
