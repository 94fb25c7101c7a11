#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dos_screen/console_renderer.h"

namespace platform {

/// The DOS text console, on standard error. On a terminal it shows code page
/// 437 glyphs in colour and turns the terminal's echo off while the program
/// runs, so that keys typed ahead stay queued for the shell without marring
/// the screen. It changes the terminal only as its foreground job, and never
/// stops on SIGTTOU. On a Windows console it writes through the console API
/// in the console's own attributes. Anywhere else (cron, a log file) it
/// writes the plain text. Console writes never fail: a closed or broken
/// standard error is ignored.
class ConsoleDevice {
 public:
  void open();
  /// The colour of the cell under the cursor, once open. A terminal cannot
  /// report it: there it is light grey on black, standing for the
  /// terminal's own colours.
  std::uint8_t attributeUnderCursor() const { return attributeUnderCursor_; }
  void clear(std::uint8_t attribute);
  void write(std::string_view text, std::uint8_t attribute);
  /// Only while the program is the terminal's foreground job: keys typed
  /// at a background job are the shell's.
  void discardWaitingKeystrokes();
  /// Gives the terminal its own colours and its modes back.
  void close();

 private:
  dos_screen::ConsoleRenderer renderer_{dos_screen::ConsoleRenderer::Target::log, 0};
  bool isTerminal_ = false;
  bool clearedOnce_ = false;
  std::uint8_t attributeUnderCursor_ = 0x07;
};

/// Async-signal-safe: on a terminal, returns to its own colours (SGR 0)
/// after the last console text, and puts back the modes that ConsoleDevice::open
/// changed. In the background only while the terminal still has the
/// program's modes: a job-control shell that stopped the run has put back
/// its own. Between beginDrawingOnOutput and endDrawingOnOutput it also
/// gives the terminal on standard output back.
void restoreTerminal();

/// From here to endDrawingOnOutput a terminal on standard output shows the
/// program's colours (the viewer's screen): restoreTerminal then also ends
/// any escape sequence cut off, gives that terminal its own colours back and
/// shows its cursor. On POSIX every signal that would end the process, the
/// break among them, first restores the terminal so, then ends it as that
/// signal would; a signal ignored or handled at start stays so.
void beginDrawingOnOutput();
/// The drawing has ended in the terminal's own colours.
void endDrawingOnOutput();

}  // namespace platform
