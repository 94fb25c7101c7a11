#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "dialects/dialect_writing.h"
#include "dos_screen/text_colours.h"
#include "view/caller_screen.h"

/// Where a row of the caller's screen stops showing anything: what every
/// export leaves out at a row's end.
namespace view {

/// A glyph that shows nothing: a blank, byte 0 and the non-breaking blank.
inline constexpr bool isBlankGlyph(std::uint8_t byte) { return byte == ' ' || byte == 0 || byte == 0xFF; }

/// The bits of an attribute that a blank shows: its background, and bit 7
/// where that brightens the background.
inline constexpr std::uint8_t bitsABlankShows(dialects::Bit7 bitSeven) {
  return bitSeven == dialects::Bit7::brightBackground ? dos_screen::kBackgroundBits | dos_screen::kBlinkBit
                                                          : dos_screen::kBackgroundBits;
}

/// A blank on black, which a reader's fresh row shows anyway.
inline bool isPlainBlank(const ScreenCell& cell, dialects::Bit7 bitSeven) {
  return isBlankGlyph(cell.byte) && (cell.attribute & bitsABlankShows(bitSeven)) == 0;
}

/// The cells up to the last one that shows anything on black.
inline std::size_t shownLength(const ScreenRow& row, dialects::Bit7 bitSeven) {
  const auto last = std::find_if(row.rbegin(), row.rend(),
                                 [&](const ScreenCell& cell) { return !isPlainBlank(cell, bitSeven); });
  return static_cast<std::size_t>(row.rend() - last);
}

}  // namespace view
