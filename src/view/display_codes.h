#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

/// The codes that a PCBoard-style display file carries in its text.
namespace view {

/// Bytes to show as they stand, control bytes included.
struct ShownBytes {
  std::string_view bytes;
  bool operator==(const ShownBytes&) const = default;
};

/// "@X" and two hexadecimal digits: the background, then the foreground,
/// together the text attribute that follows.
struct ColourCode {
  std::uint8_t attribute;
  bool operator==(const ColourCode&) const = default;
};

/// "@CLS@": clear the screen.
struct ClearScreen {
  bool operator==(const ClearScreen&) const = default;
};

using DisplayPiece = std::variant<ShownBytes, ColourCode, ClearScreen>;

/// Cuts a display file into its codes and the bytes between them. An "@X"
/// without two hexadecimal digits after it, and every other "@", is shown.
/// The pieces point into `file`.
std::vector<DisplayPiece> splitDisplayCodes(std::string_view file);

}  // namespace view
