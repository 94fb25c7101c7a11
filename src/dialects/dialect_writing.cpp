#include "dialects/dialect_writing.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"

namespace dialects {

namespace {

// WWIV's heart code: byte 3 and the byte after it, which a file in another
// dialect may be read as.
constexpr std::uint8_t kHeart = 3;
constexpr std::uint8_t kLastByte = 0xFF;

}  // namespace

DialectWriter::DialectWriter(Dialect dialect, Bit7 bitSeven) : entry_(entryOf(dialect)), bitSeven_(bitSeven) {
  for (std::size_t byte = 0; byte < shown_.size(); ++byte) {
    shown_[byte] = static_cast<std::uint8_t>(byte);
    nearest_[byte] = entry_.writer.nearest ? entry_.writer.nearest(static_cast<std::uint8_t>(byte))
                                           : static_cast<std::uint8_t>(byte);
  }
  if (entry_.writer.utf8) {
    shown_[0] = ' ';  // its glyph, and no NUL in the text
  } else {
    for (const auto& [actedOn, lookAlike] : kActedOnLookAlikes) {
      shown_[actedOn] = lookAlike;
    }
  }
  for (const auto& [introducer, lookAlike] : entry_.writer.lookAlikes) {
    shown_[introducer] = lookAlike;
  }
  for (std::size_t attribute = 0; attribute < wholeCodes_.size(); ++attribute) {
    std::string code;
    writeChange(static_cast<std::uint8_t>(attribute), code);
    std::copy(code.begin(), code.end(), wholeCodes_[attribute].bytes.begin());
    wholeCodes_[attribute].length = static_cast<std::uint8_t>(code.size());
  }
  std::uint8_t lastPlain = kLastByte;
  if (entry_.writer.utf8) {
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
  if (entry_.writer.clearing.empty()) {
    return;
  }
  colour(kLightGreyOnBlack, out);  // a clearing clears to the colour the reader is in
  out += entry_.writer.clearing;
  if (entry_.writer.clearingSetsAColour) {
    readerAttribute_.reset();
  }
}

void DialectWriter::glyph(std::uint8_t byte, std::string& out) {
  if (entry_.writer.utf8) {
    const dos_screen::GlyphSlot& slot = dos_screen::glyphSlots()[shown_[byte]];
    out.append(slot.bytes.data(), slot.length);
  } else {
    out += static_cast<char>(shown_[byte]);
  }
  const std::uint8_t written = shown_[byte];
  const bool startsACode = startsACodeInText(written) || (written == kHeart && !entry_.writer.utf8);
  if (startsACode && readerAttribute_) {
    const std::uint8_t attribute = *std::exchange(readerAttribute_, std::nullopt);
    colour(attribute, out);
  }
}

void DialectWriter::blankToRowEnd(std::string& out) { out += entry_.writer.blankToRowEnd; }

void DialectWriter::resetBeforeLineEnd(std::string& out) {
  if (entry_.writer.utf8) {
    out += dos_screen::kDefaultColours;
    readerAttribute_.reset();  // the terminal's own colours, which need not be the caller's
  } else {
    colour(kLightGreyOnBlack, out);
  }
}

void DialectWriter::end(std::string& out) {
  if (entry_.writer.utf8) {
    out += dos_screen::kDefaultColours;
  } else {
    colour(kLightGreyOnBlack, out);
  }
  out += entry_.writer.end;
}

void DialectWriter::writeColour(std::uint8_t attribute, std::string& out) {
  const bool fromTheReader =
      readerAttribute_ && entry_.writer.codesChangeParts &&
      (!foregroundUnknown_ || entry_.writer.changesFromTheBackgroundAlone);  // at a row's start: no detour
  if (fromTheReader) {
    writeChange(attribute, out);
    return;
  }
  const ColourCode& code = wholeCodes_[attribute];
  out.append(code.bytes.data(), code.length);
}

// The code from the reader's colour (none: any) to `attribute`.
void DialectWriter::writeChange(std::uint8_t attribute, std::string& out) {
  entry_.writer.writeColour({attribute, readerAttribute_, foregroundUnknown_, bitSeven_}, out);
}

Bit7 defaultBit7(Dialect) {
  // Every dialect's own hosts show bit 7 as blink: PCBoard's manual and
  // Synchronet for @X, Ctrl-A's I, Avatar's ^V^B, ANSI's 5 outside iCE.
  return Bit7::blink;
}

}  // namespace dialects
