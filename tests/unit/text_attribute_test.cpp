#include <gtest/gtest.h>

#include <cstdint>

#include "console/screen.h"
#include "state/program_state.h"

namespace {

struct ColourCall {
  std::uint8_t before;
  void (*set)(std::uint8_t);
  std::uint8_t colour;
  std::uint8_t after;
};

TEST(TextAttribute, ColourCallsReplaceOnlyTheirOwnBits) {
  const ColourCall calls[] = {
      {0x70, setTextColour, 0x0E, 0x7E},  // the background stays
      {0x9F, setTextColour, 0x07, 0x17},  // blinking turns off
      {0x10, setTextColour, 0x1A, 0x9A},  // above 15: low four bits, blinking on
      {0x40, setTextColour, 0xFF, 0xCF},
      {0x8F, setTextBackground, 0x03, 0xBF},  // foreground and blinking stay
      {0x07, setTextBackground, 0x0C, 0x47},  // low three bits only
      {0x71, setTextBackground, 0x00, 0x01},
  };
  for (const ColourCall& call : calls) {
    program.textAttribute = call.before;
    call.set(call.colour);
    EXPECT_EQ(program.textAttribute, call.after)
        << std::hex << "from 0x" << int{call.before} << " with 0x" << int{call.colour};
  }
}

}  // namespace
