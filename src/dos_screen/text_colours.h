#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dos_screen/text_sink.h"

/// The IBM PC text attribute: bits 0-3 the foreground (0-15), bits 4-6 the
/// background (0-7), bit 7 blinking; and how a terminal is told to show it.
namespace dos_screen {

inline constexpr std::uint8_t kForegroundBits = 0x0F;
inline constexpr std::uint8_t kBackgroundBits = 0x70;
inline constexpr std::uint8_t kBlinkBit = 0x80;
inline constexpr int kBackgroundShift = 4;
inline constexpr std::uint8_t kBrightBit = 0x08;
inline constexpr std::uint8_t kBaseColourBits = 0x07;

/// IBM orders its colours blue, green, red from the low bit; ANSI red, green, blue.
inline constexpr std::array<int, 8> kAnsiColourOfIbm{0, 4, 2, 6, 1, 5, 3, 7};

/// Appends the SGR sequence that shows text in the attribute's colours;
/// bit 7 blinks, or, where `bitSevenBrightens`, brightens the background
/// (SGR 100-107, as UTF-8 terminals read them).
void appendSgrFor(std::uint8_t attribute, TextSink out, bool bitSevenBrightens = false);

/// The SGR sequence that returns to the terminal's own colours (ECMA-48
/// 8.3.117), as a terminal starts.
inline constexpr std::string_view kDefaultColours = "\x1b[0m";
void appendDefaultColours(TextSink out);

/// What gives a terminal back when a drawing on it is cut off at any byte:
/// CAN ends an escape sequence cut in two (ECMA-48 8.3.6), then the
/// terminal's own colours (SGR 0, ECMA-48 8.3.117) and its cursor shown
/// (DECTCEM set).
inline constexpr std::string_view kDrawingCutOff = "\x18\x1b[0m\x1b[?25h";

}  // namespace dos_screen
