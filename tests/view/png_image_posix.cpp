#include "png_image.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

std::vector<Rgb> PngImage::coloursIn(int left, int top, int areaWidth, int areaHeight) const {
  std::vector<Rgb> colours;
  for (int y = top; y < top + areaHeight; ++y) {
    for (int x = left; x < left + areaWidth; ++x) {
      if (std::find(colours.begin(), colours.end(), at(x, y)) == colours.end()) {
        colours.push_back(at(x, y));
      }
    }
  }
  return colours;
}

std::optional<PngImage> decodePng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  PngImage decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.pixels.resize(static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height));
  if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

}  // namespace testing_support
