/*
 * Turns a DOS text attribute into one SGR escape sequence, appended to the caller's string, and
 * likewise appends the reset to the terminal's own colours.
 */
#include "platform/text_colours.h"

#include <array>

namespace platform {

namespace {

constexpr int kSgrForeground = 30;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrBackground = 40;

}  // namespace

void appendSgrFor(std::uint8_t attribute, std::string& out) {
  const int foreground = attribute & kForegroundBits;
  const int background = (attribute & kBackgroundBits) >> kBackgroundShift;
  const int foregroundBase = (foreground & kBrightBit) != 0 ? kSgrBrightForeground : kSgrForeground;
  // The leading 0 clears what an earlier sequence set, so that its blink does not carry over.
  out += "\x1b[0;";
  out += std::to_string(foregroundBase + kAnsiColourOfIbm[foreground & kBaseColourBits]);
  out += ';';
  out += std::to_string(kSgrBackground + kAnsiColourOfIbm[background]);
  if ((attribute & kBlinkBit) != 0) {
    out += ";5";
  }
  out += 'm';
}

void appendDefaultColours(std::string& out) { out += "\x1b[0m"; }

}  // namespace platform
