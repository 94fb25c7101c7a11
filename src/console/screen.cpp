#include "console/screen.h"

#include "state/program_state.h"
#include "dos_screen/text_colours.h"

namespace {

constexpr std::uint8_t kLastPlainColour = 15;
constexpr std::uint8_t kBackgroundColourBits = 0x07;

}  // namespace

void setupConsole() {
  program.console.open();
  program.textAttribute = program.console.attributeUnderCursor() & static_cast<std::uint8_t>(~dos_screen::kBlinkBit);
}

void setColours(std::uint8_t foreground, std::uint8_t background) {
  setTextColour(foreground);
  setTextBackground(background);
}

void setTextColour(std::uint8_t colour) {
  std::uint8_t attribute = program.textAttribute & dos_screen::kBackgroundBits;
  attribute |= colour & dos_screen::kForegroundBits;
  if (colour > kLastPlainColour) {
    attribute |= dos_screen::kBlinkBit;
  }
  program.textAttribute = attribute;
}

void setTextBackground(std::uint8_t colour) {
  const auto keep = static_cast<std::uint8_t>(program.textAttribute & ~dos_screen::kBackgroundBits);
  program.textAttribute =
      keep | static_cast<std::uint8_t>((colour & kBackgroundColourBits) << dos_screen::kBackgroundShift);
}

void clearScreen() { program.console.clear(program.textAttribute); }
