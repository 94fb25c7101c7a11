#include "view/png_picture.h"
#include "view/screen_exports.h"

namespace view {

void PngExport::row(const ScreenRow& row, std::string&) {
  art_.row(row, artBytes_);
  anyRow_ = true;
}

std::optional<std::string> PngExport::end(std::string& out) {
  if (!anyRow_) {
    return "shows nothing, and a picture needs a row at least";
  }
  art_.end(artBytes_);
  Picture picture = drawPicture(artBytes_, iceColours_);
  if (picture.failure) {
    return "the picture could not be drawn: " + *picture.failure;
  }
  out += picture.png;
  return std::nullopt;
}

}  // namespace view
