#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_screen/console_renderer.h"
#include "screen/display_file_screen.h"

namespace view {

/// Shows display files in @X one after another on a terminal as a caller's
/// screen would, through `renderer`: colour codes change the text
/// attribute, "@CLS@" clears the screen, every other byte goes to the
/// screen as the console shows it. Entirely passive: it only appends what
/// the terminal is to be sent to `out`, which the caller empties as it
/// pleases. On a terminal, "@CLS@" first scrolls what the screen shows into
/// the terminal's history, so that it is cleared from sight but not lost.
class DisplayFileView final : public DisplayFileScreen {
 public:
  DisplayFileView(dos_screen::ConsoleRenderer& renderer, int terminalHeight, std::string& out)
      : renderer_(renderer), terminalHeight_(terminalHeight), out_(out) {}

 private:
  void write(std::string_view bytes, std::uint8_t attribute) override { renderer_.write(bytes, attribute, out_); }
  void clearScreen(std::uint8_t attribute) override;

  dos_screen::ConsoleRenderer& renderer_;
  int terminalHeight_;
  std::string& out_;
};

}  // namespace view
