#include "dos_screen/text_colours.h"

#include <optional>
#include <string>
#include "exports/png_picture.h"
#include "exports/screen_exports.h"

namespace view {

void PngExport::row(const ScreenRow& row, std::string&) {
  for (const ScreenCell& cell : row) {
    cells_ += static_cast<char>(cell.byte);
    // A picture cannot blink: bit 7 brightens the background, or goes.
    cells_ += static_cast<char>(iceColours_ ? cell.attribute : cell.attribute & ~dos_screen::kBlinkBit);
  }
}

std::optional<std::string> PngExport::end(std::string& out) {
  if (cells_.empty()) {
    return "shows nothing, and a picture needs a row at least";
  }
  Picture picture = drawPicture(cells_);
  if (picture.failure) {
    return "the picture could not be drawn: " + *picture.failure;
  }
  out += picture.png;
  return std::nullopt;
}

}  // namespace view
