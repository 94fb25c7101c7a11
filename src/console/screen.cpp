#include "console/screen.h"

#include "main/program_state.h"
#include "platform/text_colours.h"

namespace {

constexpr std::uint8_t kLastPlainColour = 15;
constexpr std::uint8_t kBackgroundColourBits = 0x07;

}  // namespace

void setupConsole() {
  program.console.open();
  program.textAttribute = program.console.attributeUnderCursor() & static_cast<std::uint8_t>(~platform::kBlinkBit);
}

void setColours(std::uint8_t foreground, std::uint8_t background) {
  setTextColour(foreground);
  setTextBackground(background);
}

void setTextColour(std::uint8_t colour) {
  std::uint8_t attribute = program.textAttribute & platform::kBackgroundBits;
  attribute |= colour & platform::kForegroundBits;
  if (colour > kLastPlainColour) {
    attribute |= platform::kBlinkBit;
  }
  program.textAttribute = attribute;
}

void setTextBackground(std::uint8_t colour) {
  const auto keep = static_cast<std::uint8_t>(program.textAttribute & ~platform::kBackgroundBits);
  program.textAttribute =
      keep | static_cast<std::uint8_t>((colour & kBackgroundColourBits) << platform::kBackgroundShift);
}

void clearScreen() { program.console.clear(program.textAttribute); }
