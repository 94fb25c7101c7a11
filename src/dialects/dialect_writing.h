#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dialects/colour_codes.h"
#include "dialects/dialect.h"
#include "dialects/dialect_table.h"
#include "dialects/reading_rules.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

/// How each dialect writes a caller's screen: its colour codes, its
/// clearing, its line end and the end of its text, and text that its hosts
/// would take for a code written so that it shows as text.
namespace dialects {

/// The printable bytes that start a code in some dialect that some host
/// reads: a pipe code (|07, |UN, WWIV's |#1 and |@N, in every file WWIV
/// shows, its .ans too: docs.wwivbbs.org "Displaying Text"), an @ code
/// (@X07, @07@, @CLS@) and ENiGMA½'s own codes in its art (%UN, %TL1:
/// core/art.js).
inline constexpr std::array<std::uint8_t, 3> kCodeStartsInText{'|', '@', '%'};

/// Whether a glyph's byte is one of them, without a branch (a row's loop
/// asks it of every cell).
inline constexpr bool startsACodeInText(std::uint8_t byte) {
  return (byte == kCodeStartsInText[0]) | (byte == kCodeStartsInText[1]) | (byte == kCodeStartsInText[2]);
}

/// ANSI's clearing from the cursor to the row's end, in the current colours
/// (EL, ECMA-48 8.3.41); the cursor stays.
inline constexpr std::string_view kAnsiBlankToRowEnd = "\x1b[K";

/// The bytes that readers act on (bell, backspace, tab, line feed, form
/// feed, carriage return, end of file, escape) or that a host ends a string
/// at (NUL), each with a byte whose glyph looks like the one a caller's
/// screen shows for it.
inline constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 9> kActedOnLookAlikes{{
    {0, ' '},    // a blank
    {7, 0xF9},   // bullet
    {8, 0xDB},   // inverse bullet: a block
    {9, 'o'},    // circle
    {10, 0xDB},  // inverse circle: a block
    {12, '+'},   // female sign
    {13, 14},    // a note: two notes
    {26, 16},    // arrow right: triangle right
    {27, 17},    // arrow left: triangle left
}};

/// The bytes that ANSI art, which every host reads, writes as look-alikes:
/// those that readers act on, and those that start a host's own codes in
/// every file it shows (Synchronet's byte 1, WWIV's heart and macro).
inline constexpr auto kAnsiLookAlikes = [] {
  std::array<LookAlike, kActedOnLookAlikes.size() + detail::kCtrlALookAlikes.size() + detail::kWwivLookAlikes.size()>
      lookAlikes{};
  auto at = std::ranges::copy(kActedOnLookAlikes, lookAlikes.begin()).out;
  at = std::ranges::copy(detail::kCtrlALookAlikes, at).out;
  std::ranges::copy(detail::kWwivLookAlikes, at);
  return lookAlikes;
}();

/// How bit 7 is meant when the caller does not say: as the dialect's own
/// hosts read it.
Bit7 defaultBit7(Dialect dialect);

/// Writes one dialect, a cell at a time, keeping track of the colour the
/// reader is in; bit 7 of the attributes means what `bitSeven` says (where
/// that is left to the file, it blinks). Entirely passive: the caller hands
/// it attributes the dialect can express (nearest()) and ends each row with
/// lineEnd().
class DialectWriter {
 public:
  DialectWriter(Dialect dialect, Bit7 bitSeven);

  Bit7 bitSeven() const { return bitSeven_; }

  /// The attribute written for `attribute`: itself, or the nearest one
  /// that the dialect can express.
  std::uint8_t nearest(std::uint8_t attribute) const { return nearest_[attribute]; }
  /// The byte shown for a glyph: itself, or a look-alike where every
  /// reader of the dialect would act on the byte instead of showing it.
  std::uint8_t shownByte(std::uint8_t byte) const { return shown_[byte]; }
  /// The bytes from firstPlainByte() to firstPlainByte() + plainSpan() are
  /// each written as the byte itself and nothing else, but for the two that
  /// start codes in text (kCodeStartsInText): a run of such plain bytes may
  /// be copied as it stands.
  std::uint8_t firstPlainByte() const { return firstPlain_; }
  std::uint8_t plainSpan() const { return plainSpan_; }
  bool isPlain(std::uint8_t byte) const {
    return static_cast<std::uint8_t>(byte - firstPlain_) <= plainSpan_ && !startsACodeInText(byte);
  }
  /// Whether the dialect can blank the rest of a row in the colour it is
  /// in, without moving the cursor.
  bool blanksToRowEnd() const { return !entry_.writer.blankToRowEnd.empty(); }

  /// The start of the text: a clearing that homes the cursor, in ordinary
  /// colours, where every reader of the dialect has one.
  void begin(std::string& out);
  /// Switches to `attribute` (one that nearest() gives) unless the reader
  /// is in it already.
  void colour(std::uint8_t attribute, std::string& out) {
    if (readerAttribute_ != attribute || foregroundUnknown_) {
      writeColour(attribute, out);
      readerAttribute_ = attribute;
      foregroundUnknown_ = false;
    }
  }
  /// One glyph in the colour last set; text that a reader would take for
  /// the start of a code is followed by the colour again, which ends it.
  void glyph(std::uint8_t byte, std::string& out);
  /// Blanks in the colour last set up to the end of the row (where
  /// blanksToRowEnd()).
  void blankToRowEnd(std::string& out);
  /// The end of a row. A line end in a background colour or blinking would
  /// colour the next row on some terminals: ordinary colours come first.
  void lineEnd(std::string& out) {
    if (readerAttribute_ && (*readerAttribute_ & (dos_screen::kBackgroundBits | dos_screen::kBlinkBit)) != 0) {
      resetBeforeLineEnd(out);
    }
    out += dos_screen::kLineEnd;
    // The row ended on black, steady: a reader that resets its colour to
    // light grey at a new line differs from one that does not in the
    // foreground alone, and not at all where the row ended in light grey.
    // Pipe and heart hosts reset, and a file in one dialect ends up read
    // in another: any other colour is sent again.
    foregroundUnknown_ = readerAttribute_ != kLightGreyOnBlack;
  }
  /// The end of the text, as the dialect's hosts expect it.
  void end(std::string& out);

 private:
  static constexpr std::uint8_t kLightGreyOnBlack = 0x07;  // where a reader resets its colour

  /// A colour code as a whole, in a slot of fixed size.
  struct ColourCode {
    static constexpr std::size_t kSize = 16;  // the longest, ANSI's ESC[0;97;107m
    std::array<char, kSize> bytes;
    std::uint8_t length;
  };

  void resetBeforeLineEnd(std::string& out);
  void writeColour(std::uint8_t attribute, std::string& out);
  void writeChange(std::uint8_t attribute, std::string& out);

  const DialectEntry& entry_;  // the dialect's codes
  Bit7 bitSeven_;
  std::optional<std::uint8_t> readerAttribute_;  // none: not known
  bool foregroundUnknown_ = false;               // ... but for its background
  std::array<std::uint8_t, 256> nearest_{};
  std::array<std::uint8_t, 256> shown_{};
  // Each attribute's code for a reader in any colour, made once; a dialect
  // whose codes change only part of the colour writes less where the
  // reader's colour is known.
  std::array<ColourCode, 256> wholeCodes_{};
  std::uint8_t firstPlain_ = 0;
  std::uint8_t plainSpan_ = 0;
};

}  // namespace dialects
