#include "dos_screen/text_colours.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace dos_screen {

namespace {

constexpr int kSgrForeground = 30;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrBackground = 40;
constexpr int kSgrBrightBackground = 100;

// SGR numbers have at most three digits; to_chars needs no heap.
void appendNumber(int number, TextSink out) {
  std::array<char, 3> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out += std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

}  // namespace

void appendSgrFor(std::uint8_t attribute, TextSink out, bool bitSevenBrightens) {
  const int foreground = attribute & kForegroundBits;
  const int background = (attribute & kBackgroundBits) >> kBackgroundShift;
  const int foregroundBase = (foreground & kBrightBit) != 0 ? kSgrBrightForeground : kSgrForeground;
  const bool bitSeven = (attribute & kBlinkBit) != 0;
  const int backgroundBase = bitSeven && bitSevenBrightens ? kSgrBrightBackground : kSgrBackground;
  out += "\x1b[0;";
  appendNumber(foregroundBase + kAnsiColourOfIbm[foreground & kBaseColourBits], out);
  out += ';';
  appendNumber(backgroundBase + kAnsiColourOfIbm[background], out);
  if (bitSeven && !bitSevenBrightens) {
    out += ";5";
  }
  out += 'm';
}

void appendDefaultColours(TextSink out) { out += kDefaultColours; }

}  // namespace dos_screen
