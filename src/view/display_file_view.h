#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_renderer.h"

namespace view {

/// Shows display files one after another as a caller's screen would: colour
/// codes change the text attribute, "@CLS@" clears the screen, every other
/// byte goes to the screen as the console shows it. Entirely passive: it
/// only appends what the terminal (or a plain text stream) is to be sent.
class DisplayFileView {
 public:
  /// A caller's screen is 80 columns wide; a narrower terminal wraps sooner.
  static constexpr int kCallerScreenWidth = 80;
  /// Light grey on black, the colour a caller's screen starts in.
  static constexpr std::uint8_t kOrdinaryText = 0x07;

  DisplayFileView(platform::ConsoleRenderer::Target target, int terminalWidth, int terminalHeight);

  /// On a terminal, "@CLS@" first scrolls what the screen shows into the
  /// terminal's history, so that it is cleared from sight but not lost.
  void show(std::string_view file, std::string& out);

  /// Gives the terminal its own colours back and leaves the cursor at the
  /// start of a row, so that the shell's prompt stands on a line of its own.
  void finish(std::string& out);

 private:
  void clearScreen(std::string& out);

  platform::ConsoleRenderer::Target target_;
  int terminalHeight_;
  platform::ConsoleRenderer renderer_;
  std::uint8_t attribute_ = kOrdinaryText;
};

}  // namespace view
