#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "exports/row_ends.h"
#include "exports/screen_exports.h"

namespace view {

namespace {

// The lanes of a vector of bytes, as most machines have one: a row's
// columns are looked at that many at a time.
constexpr std::size_t kLaneCount = 16;
static_assert(kScreenColumns % kLaneCount == 0);
using Lanes = std::array<std::uint8_t, kLaneCount>;

// Whether no lane has a bit set, the lanes read as two words. (Taken
// together in a loop, the words cost the row's loop its vectors with
// GCC 12.)
bool noLaneSet(const Lanes& lanes) {
  std::array<std::uint64_t, 2> words;
  static_assert(sizeof(words) == sizeof(Lanes));
  std::memcpy(words.data(), lanes.data(), lanes.size());
  return (words[0] | words[1]) == 0;
}

// The first `count` of a row's bytes. The whole row appended, a size that
// the compiler knows, is copied in a few moves without a call; the rest is
// then cut off again.
void appendFirstBytes(const std::array<char, kScreenColumns>& bytes, std::size_t count, std::string& out) {
  out.append(bytes.data(), bytes.size());
  out.resize(out.size() - (bytes.size() - count));
}

}  // namespace

void DialectExport::row(const ScreenRow& row, std::string& out) {
  ++rows_;
  const RowWriting writing = rowWritingOf(row, writer_.bitSeven(), writer_.blanksToRowEnd());
  if (writing.cells > 0) {
    writeShownCells(row, writing.cells, out);
  }
  if (writing.lastCellLeftOut) {
    countChange(kLastColumn);
  }
  if (writing.blankToRowEnd) {
    writer_.colour(writer_.nearest(row[kLastColumn].attribute), out);
    writer_.blankToRowEnd(out);
  }
  writer_.lineEnd(out);
}

std::optional<std::string> DialectExport::end(std::string& out) {
  writer_.end(out);
  return std::nullopt;
}

// Most rows are in runs of one attribute, their bytes plain: such a row's
// bytes are looked at and gathered at once, in a loop that the compiler
// makes a vector loop, and each run appended whole. Any other row is
// written a cell at a time. Inline, so that it shares row()'s frame.
inline void DialectExport::writeShownCells(const ScreenRow& row, std::size_t end, std::string& out) {
  std::array<char, kScreenColumns> bytes;
  const CellsLook look = writer_.firstPlainByte() + writer_.plainSpan() == UINT8_MAX
                             ? gatherPlainBytes<true>(row, bytes)
                             : gatherPlainBytes<false>(row, bytes);
  if (!look.plain) {
    writeCells(row, end, out);
    return;
  }
  if (const std::uint8_t attribute = row[0].attribute; look.oneAttribute && writer_.nearest(attribute) == attribute) {
    writer_.colour(attribute, out);
    appendFirstBytes(bytes, end, out);
    return;
  }
  for (std::size_t column = 0; column < end;) {
    const std::uint8_t attribute = row[column].attribute;
    const std::size_t from = column;
    while (column < end && row[column].attribute == attribute) {
      ++column;
    }
    writeRun(row, from, column, bytes, out);
  }
}

// Copies the row's bytes, and tells whether all of them are plain and all
// its cells in the first one's attribute. The whole row is looked at, so
// that the loop has no end but its own: the blanks after the cells written
// may make a row look otherwise than it is written (a blank in another
// colour, a NUL), which costs such a row the slower way alone. Each test
// gives a byte that is not zero where a cell fails it, kept in a lane of
// its own for a vector of bytes, the lanes taken together once at the end.
template <bool plainToTheLastByte>
DialectExport::CellsLook DialectExport::gatherPlainBytes(const ScreenRow& row,
                                                         std::array<char, kScreenColumns>& bytes) const {
  const std::uint8_t first = writer_.firstPlainByte();
  const std::uint8_t span = writer_.plainSpan();
  const std::uint8_t attribute = row[0].attribute;
  Lanes notPlain{};
  Lanes otherAttribute{};
  for (std::size_t block = 0; block < kScreenColumns; block += kLaneCount) {
    for (std::size_t lane = 0; lane < kLaneCount; ++lane) {
      const ScreenCell& cell = row[block + lane];
      bytes[block + lane] = static_cast<char>(cell.byte);
      std::uint8_t outOfSpan;  // how far below the first plain byte, or past the last
      if constexpr (plainToTheLastByte) {
        outOfSpan = first - std::min(first, cell.byte);
      } else {
        const auto fromFirst = static_cast<std::uint8_t>(cell.byte - first);
        outOfSpan = fromFirst - std::min(fromFirst, span);
      }
      const auto startsACode = static_cast<std::uint8_t>(dialects::startsACodeInText(cell.byte));
      notPlain[lane] |= outOfSpan | startsACode;
      otherAttribute[lane] |= cell.attribute ^ attribute;
    }
  }
  return {.plain = noLaneSet(notPlain), .oneAttribute = noLaneSet(otherAttribute)};
}

// The cells from `from` to `to`, of one attribute and plain bytes, in the
// nearest colour the dialect has; a cell that then shows otherwise is
// counted.
void DialectExport::writeRun(const ScreenRow& row, std::size_t from, std::size_t to,
                             const std::array<char, kScreenColumns>& bytes, std::string& out) {
  const std::uint8_t attribute = row[from].attribute;
  const std::uint8_t written = writer_.nearest(attribute);
  writer_.colour(written, out);
  if (written != attribute) {
    countColourChanges(row, from, to, written ^ attribute);
  }
  out.append(bytes.data() + from, to - from);
}

// The cells up to `end` a run of one attribute at a time, in the nearest
// colour the dialect has, each glyph as the dialect shows it; a cell that
// then shows otherwise is counted. The plain bytes of a run are gathered
// and appended at once.
void DialectExport::writeCells(const ScreenRow& row, std::size_t end, std::string& out) {
  std::array<char, kScreenColumns> plain;
  for (std::size_t column = 0; column < end;) {
    const std::uint8_t attribute = row[column].attribute;
    const std::uint8_t written = writer_.nearest(attribute);
    const std::uint8_t differs = written ^ attribute;
    writer_.colour(written, out);
    std::size_t gathered = 0;
    for (; column < end && row[column].attribute == attribute; ++column) {
      const std::uint8_t byte = row[column].byte;
      if (differs != 0 && showsColourChange(byte, differs)) {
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

// Whether a glyph shows that its attribute's `differs` bits changed: a
// blank shows its background alone.
bool DialectExport::showsColourChange(std::uint8_t byte, std::uint8_t differs) const {
  return !isBlankGlyph(byte) || (differs & bitsABlankShows(writer_.bitSeven())) != 0;
}

void DialectExport::countColourChanges(const ScreenRow& row, std::size_t from, std::size_t to,
                                       std::uint8_t differs) {
  for (std::size_t column = from; column < to; ++column) {
    if (showsColourChange(row[column].byte, differs)) {
      countChange(column);  // in another colour
    }
  }
}

void DialectExport::countChange(std::size_t column) {
  if (changed_.count++ == 0) {
    changed_.firstRow = rows_;
    changed_.firstColumn = static_cast<int>(column) + 1;
  }
}

}  // namespace view
