#include "dialects/dialect_writing.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "dialects/sauce.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

namespace dialects {

namespace {

using dos_screen::kBackgroundBits;
using dos_screen::kBackgroundShift;
using dos_screen::kBaseColourBits;
using dos_screen::kBlinkBit;
using dos_screen::kBrightBit;
using dos_screen::kForegroundBits;

constexpr char kEndOfFile = sauce::kEndOfText;
constexpr std::string_view kUppercaseHex = "0123456789ABCDEF";

// Ctrl-A: byte 1 and a letter or digit (Synchronet's con_out.cpp, ctrl_a).
constexpr char kCtrlA = 1;
constexpr std::string_view kCtrlAForegrounds = "KBGCRMYW";  // in the attribute's colour order
constexpr char kCtrlAOrdinary = 'N';  // light grey; clears bright and blink
constexpr char kCtrlABright = 'H';
constexpr char kCtrlABlink = 'I';
constexpr char kCtrlABrightBackground = 'E';

// Pipe codes: | and two digits (Mystic's bbs_io.pas, WWIV's output.cpp).
constexpr int kPipeFirstBackground = 16;
constexpr int kPipeFirstBitSevenBackground = 24;
constexpr std::size_t kPipeCodeLength = 3;
// Every pipe code, made once: a row's colour is sent again at every row.
constexpr auto kPipeCodes = [] {
  std::array<std::array<char, kPipeCodeLength>, kPipeFirstBitSevenBackground + 8> codes{};
  for (std::size_t code = 0; code < codes.size(); ++code) {
    codes[code] = {'|', static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
  }
  return codes;
}();

// Avatar/0 (FSC-0025): byte 22 and a command.
constexpr char kAvatarCommand = 22;
constexpr char kAvatarSetAttribute = 1;
constexpr char kAvatarBlinkOn = 2;

// @X00 and @XFF are "save" and "restore the attribute" on PCBoard's
// family of hosts: the cells get the attribute one bright bit away.
constexpr std::uint8_t kSaveAttribute = 0x00;
constexpr std::uint8_t kRestoreAttribute = 0xFF;

// The introducers of the dialects' own commands. Synchronet takes byte 1
// and the byte after it as a Ctrl-A code in every file it shows, whatever
// other codes it reads there (putmsg.cpp): in each dialect whose export is
// for Synchronet, byte 1 is written as its look-alike.
constexpr std::pair<std::uint8_t, std::uint8_t> kCtrlALookAlike{1, 2};     // smiling faces
constexpr std::array kForSynchronet{Dialect::ctrlA, Dialect::pcb};
constexpr std::pair<std::uint8_t, std::uint8_t> kAvatarLookAlike{22, 0xDC};  // a bar: the lower half block
constexpr std::pair<std::uint8_t, std::uint8_t> kAvatarRepeatLookAlike{25, 31};  // arrow down: triangle down
// WWIV's bputs (common/output.cpp) takes byte 3 and the byte after it as a
// colour of the caller's own table, and byte 15 and two more as a macro.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 2> kWwivLookAlikes{{
    {3, 4},     // heart: diamond, the other red suit
    {15, '*'},  // sun: a star
}};

// WWIV's heart code: byte 3 and the byte after it, which a file in another
// dialect may be read as.
constexpr std::uint8_t kHeart = 3;
constexpr std::uint8_t kLastByte = 0xFF;

std::uint8_t nearestIn(Dialect dialect, std::uint8_t attribute) {
  switch (dialect) {
    case Dialect::pcb:
      if (attribute == kSaveAttribute || attribute == kRestoreAttribute) {
        return attribute ^ kBrightBit;
      }
      return attribute;
    case Dialect::mystic:
      return attribute & ~kBlinkBit;  // |00-|23: no code sets bit 7
    case Dialect::avatar:
      // ^V^A takes the attribute as a byte, and byte 26 ends the text for
      // a reader that stops there.
      if ((attribute & ~kBlinkBit) == kEndOfFile) {
        return attribute ^ kBrightBit;
      }
      return attribute;
    case Dialect::wildcat:
    case Dialect::ctrlA:
    case Dialect::pipe:
    case Dialect::wwiv:
    case Dialect::ansi:
    case Dialect::ansiUtf8:
      break;
  }
  return attribute;
}

bool writesUtf8(Dialect dialect) { return entryOf(dialect).writer.utf8; }

void appendHexAttribute(std::uint8_t attribute, std::string& out) {
  out += kUppercaseHex[attribute >> kBackgroundShift];
  out += kUppercaseHex[attribute & kForegroundBits];
}

bool has(std::uint8_t attribute, std::uint8_t bits) { return (attribute & bits) != 0; }

}  // namespace

DialectWriter::DialectWriter(Dialect dialect, Bit7 bitSeven) : rules_(entryOf(dialect)), bitSeven_(bitSeven) {
  for (std::size_t byte = 0; byte < shown_.size(); ++byte) {
    shown_[byte] = static_cast<std::uint8_t>(byte);
    nearest_[byte] = nearestIn(dialect, static_cast<std::uint8_t>(byte));
  }
  if (writesUtf8(dialect)) {
    shown_[0] = ' ';  // its glyph, and no NUL in the text
  } else {
    for (const auto& [actedOn, lookAlike] : kActedOnLookAlikes) {
      shown_[actedOn] = lookAlike;
    }
  }
  if (std::ranges::find(kForSynchronet, dialect) != kForSynchronet.end()) {
    shown_[kCtrlALookAlike.first] = kCtrlALookAlike.second;
  }
  if (dialect == Dialect::avatar) {
    shown_[kAvatarLookAlike.first] = kAvatarLookAlike.second;
    shown_[kAvatarRepeatLookAlike.first] = kAvatarRepeatLookAlike.second;
  }
  if (dialect == Dialect::wwiv) {
    for (const auto& [introducer, lookAlike] : kWwivLookAlikes) {
      shown_[introducer] = lookAlike;
    }
  }
  writesPipeCodes_ = dialect == Dialect::pipe || dialect == Dialect::mystic || dialect == Dialect::wwiv;
  codesChangeParts_ = writesPipeCodes_ || dialect == Dialect::ctrlA || dialect == Dialect::avatar;
  for (std::size_t attribute = 0; attribute < wholeCodes_.size(); ++attribute) {
    std::string code;
    writeChange(static_cast<std::uint8_t>(attribute), code);
    std::copy(code.begin(), code.end(), wholeCodes_[attribute].bytes.begin());
    wholeCodes_[attribute].length = static_cast<std::uint8_t>(code.size());
  }
  std::uint8_t lastPlain = kLastByte;
  if (writesUtf8(dialect)) {
    firstPlain_ = dos_screen::kFirstOwnGlyph;
    lastPlain = dos_screen::kLastOwnGlyph;
  } else {
    for (std::size_t byte = 0; byte < shown_.size(); ++byte) {
      if (shown_[byte] != byte || byte == kHeart) {
        firstPlain_ = static_cast<std::uint8_t>(byte + 1);
      }
    }
  }
  plainSpan_ = static_cast<std::uint8_t>(lastPlain - firstPlain_);
}

void DialectWriter::begin(std::string& out) {
  if (rules_.writer.clearing.empty()) {
    return;
  }
  colour(kLightGreyOnBlack, out);  // a clearing clears to the colour the reader is in
  out += rules_.writer.clearing;
  if (rules_.dialect == Dialect::avatar) {
    readerAttribute_.reset();  // ^L sets a colour of its own
  }
}

void DialectWriter::glyph(std::uint8_t byte, std::string& out) {
  if (writesUtf8(rules_.dialect)) {
    const dos_screen::GlyphSlot& slot = dos_screen::glyphSlots()[shown_[byte]];
    out.append(slot.bytes.data(), slot.length);
  } else {
    out += static_cast<char>(shown_[byte]);
  }
  const std::uint8_t written = shown_[byte];
  const bool startsACode = std::ranges::find(kCodeStartsInText, written) != kCodeStartsInText.end() ||
                           (written == kHeart && !writesUtf8(rules_.dialect));
  if (startsACode && readerAttribute_) {
    const std::uint8_t attribute = *std::exchange(readerAttribute_, std::nullopt);
    colour(attribute, out);
  }
}

void DialectWriter::blankToRowEnd(std::string& out) { out += rules_.writer.blankToRowEnd; }

void DialectWriter::resetBeforeLineEnd(std::string& out) {
  if (writesUtf8(rules_.dialect)) {
    out += dos_screen::kDefaultColours;
    readerAttribute_.reset();  // the terminal's own colours, which need not be the caller's
  } else {
    colour(kLightGreyOnBlack, out);
  }
}

void DialectWriter::end(std::string& out) {
  if (writesUtf8(rules_.dialect)) {
    out += dos_screen::kDefaultColours;
  } else {
    colour(kLightGreyOnBlack, out);
  }
  out += rules_.writer.end;
}

void DialectWriter::writeColour(std::uint8_t attribute, std::string& out) {
  if (readerAttribute_ && writesPipeCodes_) {
    writePipeColour(attribute, out);  // at every row's start: no detour
    return;
  }
  if (readerAttribute_ && !foregroundUnknown_ && codesChangeParts_) {
    writeChange(attribute, out);
    return;
  }
  const ColourCode& code = wholeCodes_[attribute];
  out.append(code.bytes.data(), code.length);
}

// The code from the reader's colour (none: any) to `attribute`.
void DialectWriter::writeChange(std::uint8_t attribute, std::string& out) {
  switch (rules_.dialect) {
    case Dialect::pcb:
      out += "@X";
      appendHexAttribute(attribute, out);
      return;
    case Dialect::wildcat:
      out += '@';
      appendHexAttribute(attribute, out);
      out += '@';
      return;
    case Dialect::ctrlA:
      writeCtrlAColour(attribute, out);
      return;
    case Dialect::pipe:
    case Dialect::mystic:
    case Dialect::wwiv:
      writePipeColour(attribute, out);
      return;
    case Dialect::avatar:
      // ^V^A takes the attribute without bit 7, which ^V^B sets.
      if (!readerAttribute_ || (*readerAttribute_ & ~kBlinkBit) != (attribute & ~kBlinkBit) ||
          has(*readerAttribute_, kBlinkBit)) {
        out += kAvatarCommand;
        out += kAvatarSetAttribute;
        out += static_cast<char>(attribute & ~kBlinkBit);
      }
      if (has(attribute, kBlinkBit)) {
        out += kAvatarCommand;
        out += kAvatarBlinkOn;
      }
      return;
    case Dialect::ansi:
    case Dialect::ansiUtf8:
      dos_screen::appendSgrFor(attribute, out, bitSeven_ == Bit7::brightBackground);
      return;
  }
}

// Ctrl-A's colour letters keep the bright bit and its background digits
// bit 7: the only way back to dim or steady is N, after which the
// background is set again whatever it is.
void DialectWriter::writeCtrlAColour(std::uint8_t attribute, std::string& out) {
  const auto code = [&](char letter) {
    out += kCtrlA;
    out += letter;
  };
  std::uint8_t reader = readerAttribute_.value_or(kLightGreyOnBlack);
  const bool backToDim = has(reader, kBrightBit) && !has(attribute, kBrightBit);
  const bool backToSteady = has(reader, kBlinkBit) && !has(attribute, kBlinkBit);
  const bool reset = !readerAttribute_ || backToDim || backToSteady;
  if (reset) {
    code(kCtrlAOrdinary);
    reader = kLightGreyOnBlack;
  }
  if ((reader & kBaseColourBits) != (attribute & kBaseColourBits)) {
    code(kCtrlAForegrounds[attribute & kBaseColourBits]);
  }
  if (has(attribute, kBrightBit) && !has(reader, kBrightBit)) {
    code(kCtrlABright);
  }
  if (reset || (reader & kBackgroundBits) != (attribute & kBackgroundBits)) {
    const int background = (attribute & kBackgroundBits) >> kBackgroundShift;
    code(static_cast<char>('0' + dos_screen::kAnsiColourOfIbm[background]));
  }
  if (has(attribute, kBlinkBit) && !has(reader, kBlinkBit)) {
    code(bitSeven_ == Bit7::brightBackground ? kCtrlABrightBackground : kCtrlABlink);
  }
}

// |00-|15 set the foreground, |16-|23 the background, |24-|31 the
// background with bit 7; always two digits, as WWIV reads at most two.
// A reader may take a foreground code for a steady one: where bit 7 is
// set the background follows it.
void DialectWriter::writePipeColour(std::uint8_t attribute, std::string& out) {
  const bool foregroundChanged =
      !readerAttribute_ || foregroundUnknown_ || (*readerAttribute_ & kForegroundBits) != (attribute & kForegroundBits);
  constexpr std::uint8_t kBackgroundAndBitSeven = kBackgroundBits | kBlinkBit;
  const bool backgroundChanged =
      !readerAttribute_ || (*readerAttribute_ & kBackgroundAndBitSeven) != (attribute & kBackgroundAndBitSeven);
  if (foregroundChanged) {
    out.append(kPipeCodes[attribute & kForegroundBits].data(), kPipeCodeLength);
  }
  if (backgroundChanged || (foregroundChanged && has(attribute, kBlinkBit))) {
    const int background = (attribute & kBackgroundBits) >> kBackgroundShift;
    const int code = (has(attribute, kBlinkBit) ? kPipeFirstBitSevenBackground : kPipeFirstBackground) + background;
    out.append(kPipeCodes[static_cast<std::size_t>(code)].data(), kPipeCodeLength);
  }
}

Bit7 defaultBit7(Dialect) {
  // Every dialect's own hosts show bit 7 as blink: PCBoard's manual and
  // Synchronet for @X, Ctrl-A's I, Avatar's ^V^B, ANSI's 5 outside iCE.
  return Bit7::blink;
}

}  // namespace dialects
