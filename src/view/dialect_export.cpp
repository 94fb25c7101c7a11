#include <array>

#include "view/row_ends.h"
#include "view/screen_exports.h"

namespace view {

namespace {

constexpr std::size_t kLastColumn = kScreenColumns - 1;

}  // namespace

void DialectExport::row(const ScreenRow& row, std::string& out) {
  ++rows_;
  std::size_t length = shownLength(row, writer_.bitSeven());
  std::optional<std::size_t> blanksFrom;
  if (length == kScreenColumns) {
    if (writer_.blanksToRowEnd()) {
      blanksFrom = blanksToTheEndFrom(row);
    }
    length = blanksFrom.value_or(kLastColumn);
  }
  if (length > 0 && !writeInOneColour(row, length, out)) {
    writeCells(row, length, out);
  }
  if (length == kLastColumn && !isPlainBlank(row[kLastColumn], writer_.bitSeven())) {
    countChange(kLastColumn);  // left out
  }
  if (blanksFrom) {
    writer_.colour(writer_.nearest(row[kLastColumn].attribute), out);
    writer_.blankToRowEnd(out);
  }
  writer_.lineEnd(out);
}

std::optional<std::string> DialectExport::end(std::string& out) {
  writer_.end(out);
  return std::nullopt;
}

// Where the blanks in the last column's colour begin that run to the end
// of the row; none when the last cell is no blank.
std::optional<std::size_t> DialectExport::blanksToTheEndFrom(const ScreenRow& row) const {
  const std::uint8_t attribute = row[kLastColumn].attribute;
  std::size_t from = kScreenColumns;
  while (from > 0 && isBlankGlyph(row[from - 1].byte) && row[from - 1].attribute == attribute) {
    --from;
  }
  return from < kScreenColumns ? std::optional(from) : std::nullopt;
}

// Most rows are in one colour the dialect can express, their bytes written
// as themselves: such a row is looked at and copied whole, in a loop that
// the compiler makes a vector loop. Answers false, having written nothing,
// for any other row.
bool DialectExport::writeInOneColour(const ScreenRow& row, std::size_t length, std::string& out) {
  const std::uint8_t attribute = row[0].attribute;
  const std::uint8_t first = writer_.firstPlainByte();
  const std::uint8_t last = writer_.lastPlainByte();
  std::array<char, kScreenColumns> bytes;
  std::uint8_t others = 0;  // a byte wide, so that the vectors stay bytes
  for (std::size_t column = 0; column < kScreenColumns; ++column) {
    const std::uint8_t byte = row[column].byte;
    bytes[column] = static_cast<char>(byte);
    others |= static_cast<std::uint8_t>(row[column].attribute != attribute) | static_cast<std::uint8_t>(byte < first) |
              static_cast<std::uint8_t>(byte > last) | static_cast<std::uint8_t>(byte == dialects::kCodeStartsInText[0]) |
              static_cast<std::uint8_t>(byte == dialects::kCodeStartsInText[1]);
  }
  if (others != 0 || writer_.nearest(attribute) != attribute) {
    return false;
  }
  writer_.colour(attribute, out);
  out.append(bytes.data(), length);
  return true;
}

// Each cell up to `end` in the nearest colour the dialect has, its glyph
// as the dialect shows it; a cell that then shows otherwise is counted.
void DialectExport::writeCells(const ScreenRow& row, std::size_t end, std::string& out) {
  const std::uint8_t shownBits = bitsABlankShows(writer_.bitSeven());
  for (std::size_t column = 0; column < end; ++column) {
    const ScreenCell& cell = row[column];
    const std::uint8_t attribute = writer_.nearest(cell.attribute);
    const std::uint8_t shown = writer_.shownByte(cell.byte);
    const bool blank = isBlankGlyph(cell.byte);
    const bool glyphChanged = shown != cell.byte && !(blank && isBlankGlyph(shown));
    const std::uint8_t differs = attribute ^ cell.attribute;
    const bool colourChanged = blank ? (differs & shownBits) != 0 : differs != 0;
    if (glyphChanged || colourChanged) {
      countChange(column);
    }
    writer_.colour(attribute, out);
    writer_.glyph(cell.byte, out);
  }
}

void DialectExport::countChange(std::size_t column) {
  if (changed_.count++ == 0) {
    changed_.firstRow = rows_;
    changed_.firstColumn = static_cast<int>(column) + 1;
  }
}

}  // namespace view
