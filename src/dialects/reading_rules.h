#pragma once

#include <cstdint>

#include "dialects/dialect.h"

namespace dialects {

/// What bit 7 of an attribute shows.
enum class Bit7 {
  blink,
  brightBackground,
  asTheFileSays,  // ANSI: blink, unless iCE colours are turned on (SAUCE's flag, ESC[?33h)
};

/// How hexadecimal digits in a colour code are taken.
enum class HexCase {
  upperOnly,          // a lowercase digit makes no code: the bytes show as text
  either,             // lowercase reads as uppercase
  lowerFailsPicture,  // a lowercase digit and nothing at all is drawn
};

/// What a colour code with a byte that is no hexadecimal digit does.
enum class NonHexDigit {
  shownAsText,
  readAsZero,  // the code is taken, the byte counting as 0
};

/// What an "@" that starts no code does.
enum class LoneAt {
  shown,
  dropped,
};

/// Where the colour goes back to light grey on black by itself.
enum class NewlineReset {
  none,
  atEveryLineFeed,
  atLineFeedAfterACode,  // only on a line where a colour code was used
};

/// Where the shown text of a file ends.
enum class TextEnd {
  atByte26,             // the rest (the SAUCE record) is not shown
  atByte26BeforeSauce,  // only when a SAUCE record follows; otherwise byte 26 and all after it show
  nowhere,              // byte 26 is a glyph, and a SAUCE record shows as text
};

/// How one reader (a host, a renderer, or the dialect's own definition)
/// takes one dialect. Every reader of every dialect is one of these: the
/// code that reads the bytes asks it, and knows no host.
struct ReadingRules {
  Bit7 bit7 = Bit7::blink;
  HexCase hexCase = HexCase::upperOnly;
  NonHexDigit nonHexDigit = NonHexDigit::shownAsText;
  LoneAt loneAt = LoneAt::shown;
  NewlineReset newlineReset = NewlineReset::none;
  TextEnd textEnd = TextEnd::atByte26;
  /// @X00 keeps the attribute and @XFF takes it back, instead of colouring.
  bool saveAndRestoreCodes = true;
  /// The colour codes are taken at all: a reader that does not convert
  /// them shows their bytes as text.
  bool readsCodes = true;
  /// The highest pipe code taken as a colour; one past it shows as text.
  int highestPipe = 31;
  /// "|" and two capitals or digits other than a colour are the reader's
  /// own codes (a name, a date): they do not show as they stand. "|CL"
  /// clears the screen.
  bool ownPipeCodes = false;
  /// A clearing puts the cursor home.
  bool clearingHomes = true;
  /// A glyph in the last column moves the cursor on to the next row at
  /// once (DOS), rather than only when the next glyph comes (a terminal),
  /// so that a full row and then CR LF leaves an empty row.
  bool lastColumnWraps = true;
  bool operator==(const ReadingRules&) const = default;
};

/// One of the reading rules, other than what bit 7 shows (which changes the
/// look of a cell, never what the cell holds) and the highest pipe code
/// taken (which a number answers for).
enum class Rule : std::uint8_t {
  hexCase,
  nonHexDigit,
  loneAt,
  newlineReset,
  textEnd,
  saveAndRestoreCodes,
  readsCodes,
  ownPipeCodes,
  clearingHomes,
  lastColumnWraps,
};

/// The rules that the file read so far has put to the test: those whose
/// answer decided, or may have decided, what it showed. Rules that answer
/// all of them alike show the file alike, whatever else they say.
class RulesMet {
 public:
  void met(Rule rule) { rules_ |= bitOf(rule); }
  /// A pipe code's number, which the highest pipe code taken answers for.
  void pipeNumber(int number) {
    if (number > highestPipe_) {
      highestPipe_ = number;
    }
  }
  bool has(Rule rule) const { return (rules_ & bitOf(rule)) != 0; }
  /// Whether the file read so far may show otherwise under `b` than under
  /// `a`, what bit 7 shows aside.
  bool tellApart(const ReadingRules& a, const ReadingRules& b) const;

 private:
  static constexpr std::uint16_t bitOf(Rule rule) {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(rule));
  }

  std::uint16_t rules_ = 0;
  int highestPipe_ = -1;
};

/// The dialect's own reading: its definition, as the file's writer meant it.
ReadingRules definitionOf(Dialect dialect);

/// Whether the dialect moves the cursor about (and the screen must keep a
/// page of rows that the cursor can go back into).
bool movesTheCursor(Dialect dialect);

}  // namespace dialects
