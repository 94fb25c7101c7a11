#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/pieces.h"
#include "dialects/reading_rules.h"

namespace dialects {

/// What a reader came upon that a host may show otherwise than it is meant:
/// the traps of the scene's display files, found as the file is read.
enum class Trap {
  lowercaseHex,          // "@X1f", "@1f@"
  loneAt,                // an "@" that starts no code
  saveOrRestoreCode,     // "@X00", "@XFF"
  clearingWithoutHome,   // ESC[2J without ESC[H after it
  endByteWithoutSauce,   // byte 26 and text after it, but no SAUCE record
  colourAcrossNewline,   // a colour other than light grey carried over a line feed, never sent again
  sauceRecord,           // a SAUCE record at the end
  pipeLooksLikeOwnCode,  // "|" and two capitals, which some hosts take as their own codes
  pipePastItsRange,      // "|24" to "|31" and above, which some hosts show as text
  rowEndsInLastColumn,   // a row filled to the last column, then a line end: an empty row where the cursor wraps
};

/// Where the file's shown text ended, and what came after it.
struct TextEnding {
  bool endByte = false;     // byte 26 (or the dialect's own end code) ended the text
  bool sauce = false;       // a SAUCE record ends the file
  bool iceColours = false;  // ... and its flags turn iCE colours on
  int columns = 0;          // ... and gives character art this width; 0: none given
};

/// Reads one display file in one dialect, handed over a part at a time,
/// into the pieces a caller's screen draws. A code cut in two by the end of
/// a part is held back until the next part tells what it is. The attribute
/// carries over from one file to the next, as on a caller's screen.
class Reader {
 public:
  virtual ~Reader() = default;
  /// Replaces `pieces` with those that the part completes. They point into
  /// the part or the reader, and stay valid while the part does, until the
  /// reader's next call.
  virtual void read(std::string_view part, std::vector<Piece>& pieces) = 0;
  /// The end of the file: what was held back is shown as the reader shows
  /// it, and the next read starts a new file.
  virtual void endFile(std::vector<Piece>& pieces) = 0;

  /// What bit 7 shows in the file read so far (the last file's SAUCE
  /// record decides where the rules leave it to the file).
  virtual Bit7 bit7() const = 0;
  /// The last file's end, once endFile() has been called.
  virtual TextEnding ending() const = 0;
  /// The traps met so far, once each, in the order met.
  virtual const std::vector<Trap>& traps() const = 0;
  /// Why nothing at all is drawn (a reader that fails the whole picture).
  virtual std::optional<std::string> failure() const = 0;
  /// The rules the files read so far have put to the test.
  virtual RulesMet rulesMet() const = 0;
  /// This reader as it stands, reading on as `rules` take the dialect.
  virtual std::unique_ptr<Reader> copyReadingAs(const ReadingRules& rules) const = 0;
};

/// A reader of the dialect as `rules` take it.
std::unique_ptr<Reader> readerOf(Dialect dialect, const ReadingRules& rules);
/// A reader of the dialect by its own definition.
std::unique_ptr<Reader> readerOf(Dialect dialect);

}  // namespace dialects
