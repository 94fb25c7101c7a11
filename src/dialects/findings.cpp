#include "dialects/findings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace dialects {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kNibble = 0x0F;
constexpr std::uint8_t kColourBits = 0x07;
constexpr int kBackgroundShift = 4;

constexpr std::array<std::string_view, 16> kColourNames{
    "black",    "blue",       "green",       "cyan",       "red",       "magenta",       "brown",  "light grey",
    "dark grey", "light blue", "light green", "light cyan", "light red", "light magenta", "yellow", "white",
};

struct TrapText {
  Trap trap;
  std::string_view name;
  std::string_view words;
};

constexpr std::array kTrapTexts{
    TrapText{Trap::lowercaseHex, "lowercase-hex",
             "a colour code in lowercase hex: hosts read uppercase only and show it as text, libansilove draws "
             "nothing at all"},
    TrapText{Trap::loneAt, "lone-at", "an \"@\" that starts no code: libansilove drops it"},
    TrapText{Trap::saveOrRestoreCode, "save-or-restore-code",
             "@X00 or @XFF: hosts read them as saving and restoring the colour, not as a colour"},
    TrapText{Trap::clearingWithoutHome, "clearing-without-home",
             "ESC[2J without ESC[H after it: some terminals leave the cursor where it was"},
    TrapText{Trap::endByteWithoutSauce, "end-byte-without-sauce",
             "byte 26 with text after it and no SAUCE record: a host that stops at byte 26 only before a SAUCE "
             "record shows the rest"},
    TrapText{Trap::colourAcrossNewline, "colour-across-newline",
             "a colour carried over a newline and not sent again: hosts that reset at a newline show light grey"},
    TrapText{Trap::sauceRecord, "sauce-record",
             "a SAUCE record: a host that does not stop at byte 26 prints it"},
    TrapText{Trap::pipeLooksLikeOwnCode, "pipe-own-code",
             "\"|\" and two capitals: a host that has such codes of its own shows its own text instead"},
    TrapText{Trap::pipePastItsRange, "pipe-past-range",
             "a pipe code past |23: a host that reads |00-|23 only shows it as text"},
    TrapText{Trap::rowEndsInLastColumn, "row-ends-in-last-column",
             "a row filled to the last column and then a line end: readers that wrap in the last column show an "
             "empty row after it, the others do not"},
};

const TrapText& textOf(Trap trap) {
  return *std::ranges::find(kTrapTexts, trap, &TrapText::trap);
}

bool before(const Difference& a, const Difference& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; }

}  // namespace

CellLook lookOf(std::uint8_t byte, std::uint8_t attribute, Bit7 bit7) {
  const bool bitSet = (attribute & kBlinkBit) != 0;
  const bool bright = bit7 == Bit7::brightBackground;
  const auto background = static_cast<std::uint8_t>((attribute >> kBackgroundShift) & (bright ? kNibble : kColourBits));
  return CellLook{byte, static_cast<std::uint8_t>(attribute & kNibble), background, bitSet && !bright};
}

std::string_view colourName(std::uint8_t colour) { return kColourNames[colour & kNibble]; }

void HostFinding::differs(long long row, int column, CellBytes meant, CellBytes shown, int cells) {
  differingCells_ += cells;
  if (first_.size() < kDifferencesKept || row < first_.back().row) {
    keep(Difference{row, column, meant, shown});
  }
}

void HostFinding::sameWithBit7(long long row, int column, CellBytes cell, int cells) {
  bit7Cells_ += cells;
  if (!firstBit7Cell_) {
    firstBit7Cell_ = Difference{row, column, cell, cell};
  }
}

void HostFinding::ends(Bit7 meant, Bit7 shown, std::optional<std::string> failure) {
  meantBit7_ = meant;
  shownBit7_ = shown;
  failure_ = std::move(failure);
  if (meant != shown && firstBit7Cell_) {
    differingCells_ += bit7Cells_;
    keep(*firstBit7Cell_);
  }
}

// The first difference of each of the first rows that differ.
void HostFinding::keep(const Difference& difference) {
  const auto sameRow = std::ranges::find(first_, difference.row, &Difference::row);
  if (sameRow != first_.end()) {
    if (difference.column < sameRow->column) {
      *sameRow = difference;
    }
    return;
  }
  const auto place = std::ranges::upper_bound(first_, difference, before);
  if (first_.size() < kDifferencesKept || place != first_.end()) {
    first_.insert(place, difference);
    if (first_.size() > kDifferencesKept) {
      first_.pop_back();
    }
  }
}

std::string_view trapName(Trap trap) { return textOf(trap).name; }
std::string_view trapWords(Trap trap) { return textOf(trap).words; }

}  // namespace dialects
