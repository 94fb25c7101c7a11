#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using Rgb = std::array<std::uint8_t, 3>;

/// A PNG picture decoded to its pixels (libpng), for looking at cells.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top

  Rgb at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
  /// The colours in a rectangle, each once, in the order first met.
  std::vector<Rgb> coloursIn(int left, int top, int width, int height) const;
};

/// The decoded picture, or none when the bytes are no PNG.
std::optional<PngImage> decodePng(const std::string& bytes);

}  // namespace testing_support
