#pragma once

#include <cstdint>

/// The colours of the 16-colour IBM PC text palette that the program uses.
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kLightGrey = 7;
inline constexpr std::uint8_t kDarkGrey = 8;

/// Takes the console: textAttribute becomes the colour under the cursor,
/// without blinking.
void setupConsole();

/// Sets the foreground, then the background.
void setColours(std::uint8_t foreground, std::uint8_t background);

/// A colour of 0 to 15 becomes the foreground with blinking off; above 15,
/// the low four bits become the foreground and blinking turns on. The
/// background stays.
void setTextColour(std::uint8_t colour);

/// The low three bits become the background; foreground and blinking stay.
void setTextBackground(std::uint8_t colour);

/// Fills the screen with blanks in textAttribute and homes the cursor.
void clearScreen();
