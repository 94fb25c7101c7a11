#include "dos_screen/code_page_437.h"
#include "view/screen_exports.h"

namespace view {

void TextExport::row(const ScreenRow& row, std::string& out) {
  const std::size_t lineStart = out.size();
  std::size_t shownEnd = lineStart;
  for (const ScreenCell& cell : row) {
    const std::string_view glyph = dos_screen::glyphOf(cell.byte);
    out += glyph;
    if (glyph != " ") {
      shownEnd = out.size();
    }
  }
  out.resize(shownEnd);
  out += '\n';
}

}  // namespace view
