#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "dos_screen/code_page_437.h"
#include "exports/screen_exports.h"

namespace view {

namespace {

// A row's glyphs as UTF-8 and its line end: room for the longest.
using Line = std::array<char, kScreenColumns * dos_screen::GlyphSlot::kSize + 1>;

bool isBlank(const dos_screen::GlyphSlot& glyph) { return glyph.length == 1 && glyph.bytes[0] == ' '; }

// The row's glyphs up to its last one that is not a blank, a whole slot at
// a time; answers their length.
std::size_t writeGlyphs(const ScreenRow& row, Line& line) {
  const std::array<dos_screen::GlyphSlot, 256>& glyphs = dos_screen::glyphSlots();
  const auto shownEnd = std::find_if(row.rbegin(), row.rend(),
                                     [&](const ScreenCell& cell) { return !isBlank(glyphs[cell.byte]); });
  std::size_t length = 0;
  for (auto cell = row.begin(); cell != shownEnd.base(); ++cell) {
    const dos_screen::GlyphSlot& glyph = glyphs[cell->byte];
    std::memcpy(line.data() + length, glyph.bytes.data(), glyph.bytes.size());
    length += glyph.length;
  }
  return length;
}

}  // namespace

// Most rows are ASCII, whose bytes are their glyphs: such a row is copied
// whole, in a loop that the compiler makes a vector loop. The others are
// written a glyph slot at a time. Either line goes out up to its last glyph
// that is not a blank.
void TextExport::row(const ScreenRow& row, std::string& out) {
  Line line;
  std::uint8_t notOwnGlyphs = 0;  // a byte wide, so that the vectors stay bytes
  for (std::size_t column = 0; column < kScreenColumns; ++column) {
    line[column] = static_cast<char>(row[column].byte);
    notOwnGlyphs |= static_cast<std::uint8_t>(!dos_screen::isItsOwnGlyph(row[column].byte));
  }
  std::size_t length = kScreenColumns;
  if (notOwnGlyphs == 0) {
    while (length > 0 && line[length - 1] == ' ') {
      --length;
    }
  } else {
    length = writeGlyphs(row, line);
  }
  line[length] = '\n';
  out.append(line.data(), length + 1);
}

}  // namespace view
