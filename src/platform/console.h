#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console_renderer.h"

namespace platform {

/// The DOS text console, on standard error. On a terminal it shows code page
/// 437 glyphs in colour and turns the terminal's echo off while the program
/// runs, so that keys typed ahead stay queued for the shell without marring
/// the screen. Anywhere else (cron, a log file) it writes the plain text.
/// Console writes never fail: a closed or broken standard error is ignored.
class Console {
 public:
  /// The attribute that stands for the terminal's own colours: a terminal
  /// cannot report the colour of the cell under the cursor.
  static constexpr std::uint8_t kAttributeUnderCursor = 0x07;

  void open();
  void clear(std::uint8_t attribute);
  void write(std::string_view text, std::uint8_t attribute);
  void discardWaitingKeystrokes();
  /// Gives the terminal its own colours and its modes back.
  void close();

 private:
  void send(const std::string& bytes);

  ConsoleRenderer renderer_{ConsoleRenderer::Target::log, 0};
  bool isTerminal_ = false;
  bool clearedOnce_ = false;
};

/// Async-signal-safe: on a terminal, returns to its own colours (SGR 0)
/// after the last console text, and puts back the modes that Console::open
/// changed.
void restoreTerminal();

}  // namespace platform
