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
  if (!blanksFrom && length == kLastColumn && !isPlainBlank(row[kLastColumn], writer_.bitSeven())) {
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

// Most rows are in one colour the dialect can express, their bytes plain:
// such a row is looked at and copied whole, in a loop that the compiler
// makes a vector loop. Answers false, having written nothing, for any
// other row.
bool DialectExport::writeInOneColour(const ScreenRow& row, std::size_t length, std::string& out) {
  const std::uint8_t attribute = row[0].attribute;
  std::array<char, kScreenColumns> bytes;
  const bool others = writer_.firstPlainByte() + writer_.plainSpan() == UINT8_MAX
                          ? gatherPlainBytes<true>(row, attribute, bytes)
                          : gatherPlainBytes<false>(row, attribute, bytes);
  if (others || writer_.nearest(attribute) != attribute) {
    return false;
  }
  writer_.colour(attribute, out);
  out.append(bytes.data(), length);
  return true;
}

// Copies the row's bytes, and answers whether any cell is in another
// attribute or holds a byte that is not plain. Where the plain bytes run to
// the last byte, one comparison a byte finds those below them.
template <bool plainToTheLastByte>
bool DialectExport::gatherPlainBytes(const ScreenRow& row, std::uint8_t attribute,
                                     std::array<char, kScreenColumns>& bytes) const {
  const std::uint8_t first = writer_.firstPlainByte();
  const std::uint8_t span = writer_.plainSpan();
  std::uint8_t others = 0;  // a byte wide, so that the vectors stay bytes
  for (std::size_t column = 0; column < kScreenColumns; ++column) {
    const std::uint8_t byte = row[column].byte;
    bytes[column] = static_cast<char>(byte);
    const bool notPlain = plainToTheLastByte ? byte < first : static_cast<std::uint8_t>(byte - first) > span;
    others |= static_cast<std::uint8_t>(row[column].attribute != attribute) | static_cast<std::uint8_t>(notPlain) |
              static_cast<std::uint8_t>(byte == dialects::kCodeStartsInText[0]) |
              static_cast<std::uint8_t>(byte == dialects::kCodeStartsInText[1]);
  }
  return others != 0;
}

// The cells up to `end` a run of one attribute at a time, in the nearest
// colour the dialect has, each glyph as the dialect shows it; a cell that
// then shows otherwise is counted. The plain bytes of a run are gathered
// and appended at once.
void DialectExport::writeCells(const ScreenRow& row, std::size_t end, std::string& out) {
  const std::uint8_t shownBits = bitsABlankShows(writer_.bitSeven());
  std::array<char, kScreenColumns> plain;
  for (std::size_t column = 0; column < end;) {
    const std::uint8_t attribute = row[column].attribute;
    const std::uint8_t written = writer_.nearest(attribute);
    const std::uint8_t differs = written ^ attribute;
    writer_.colour(written, out);
    std::size_t gathered = 0;
    for (; column < end && row[column].attribute == attribute; ++column) {
      const std::uint8_t byte = row[column].byte;
      if (differs != 0 && (!isBlankGlyph(byte) || (differs & shownBits) != 0)) {
        countChange(column);  // in another colour
      }
      if (writer_.isPlain(byte)) {
        plain[gathered++] = static_cast<char>(byte);
        continue;
      }
      const std::uint8_t shown = writer_.shownByte(byte);
      const bool sameBlank = isBlankGlyph(byte) && isBlankGlyph(shown);
      if (differs == 0 && shown != byte && !sameBlank) {
        countChange(column);  // as another glyph
      }
      out.append(plain.data(), gathered);
      gathered = 0;
      writer_.glyph(byte, out);
    }
    out.append(plain.data(), gathered);
  }
}

void DialectExport::countChange(std::size_t column) {
  if (changed_.count++ == 0) {
    changed_.firstRow = rows_;
    changed_.firstColumn = static_cast<int>(column) + 1;
  }
}

}  // namespace view
