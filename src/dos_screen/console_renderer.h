#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dos_screen/dos_cursor.h"
#include "dos_screen/text_sink.h"

namespace dos_screen {

/// Turns DOS console output (code page 437 bytes in a text attribute) into
/// what a terminal or a log file is sent. Entirely passive: it only appends
/// to the sink it is given, so it can be tested without a terminal.
class ConsoleRenderer {
 public:
  enum class Target {
    terminal,  // glyphs as UTF-8, colours as SGR, DOS's cursor
    log,       // glyphs as UTF-8 and line ends as newlines, nothing else
  };

  enum class Source {
    program,      // the program's own texts: BEL rings, every LF follows a CR
    displayFile,  // any file's bytes: BEL is a glyph, a lone LF keeps the column
  };

  ConsoleRenderer(Target target, int width, Source source = Source::program)
      : target_(target), source_(source), cursor_(width) {}

  /// Blanks the screen in the attribute, or in the terminal's own colours,
  /// and homes the cursor.
  void clear(std::uint8_t attribute, bool terminalColours, TextSink out);

  /// Writes the bytes at the cursor: CR, LF, BS and (from the program) BEL
  /// act, every other byte shows its glyph. Writing in the last column moves the cursor to
  /// the start of the next row at once, as DOS does, so a line as wide as
  /// the screen followed by a line end leaves an empty row.
  void write(std::string_view bytes, std::uint8_t attribute, TextSink out);

  /// Leaves the cursor at the start of a row and the terminal in its own
  /// colours; whatever is written next sets its colour afresh.
  void leave(TextSink out);

  /// Whether the cursor is in the first column of a row (on a terminal).
  bool atStartOfRow() const { return cursor_.atRowStart(); }

 private:
  void writeOnTerminal(std::uint8_t byte, TextSink out);
  void writeToLog(std::uint8_t byte, TextSink out);
  bool isBell(std::uint8_t byte) const;

  Target target_;
  Source source_;
  DosCursor cursor_;
  std::optional<std::uint8_t> shownAttribute_;  // none: the terminal's own colours
};

}  // namespace dos_screen
