#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dialects/dialect_writing.h"
#include "dialects/sauce.h"
#include "dos_screen/text_colours.h"
#include "exports/row_ends.h"
#include "exports/screen_exports.h"

namespace view {

namespace {

constexpr std::string_view kRowEnd = "\r\n";

// The SAUCE record, 128 bytes at the very end of the file.
constexpr std::size_t kDateLength = 8;
constexpr std::uint8_t kCharacterData = 1;
constexpr std::uint8_t kAnsiFile = 1;
constexpr std::uint16_t kMaximumLinesTold = 0xFFFF;
constexpr std::uint8_t kEightPixelFontFlags = 0x02;  // letter spacing 8 pixels
constexpr std::string_view kFontName = "IBM VGA";
constexpr std::size_t kFontNameLength = 22;

// Bytes that ANSI readers and hosts act on are written as a byte whose
// glyph looks like theirs.
constexpr auto& kLookAlikes = dialects::kAnsiLookAlikes;

// Each byte from this one on is written as itself.
constexpr std::uint8_t kFirstByteWrittenAsItself =
    std::ranges::max(kLookAlikes, {}, [](const auto& lookAlike) { return lookAlike.first; }).first + 1;

// Each byte as it is written: itself, or its look-alike.
constexpr std::array<char, 256> kWritableBytes = [] {
  std::array<char, 256> bytes{};
  for (std::size_t byte = 0; byte < bytes.size(); ++byte) {
    bytes[byte] = static_cast<char>(byte);
  }
  for (const auto& [acted, lookAlike] : kLookAlikes) {
    bytes[acted] = static_cast<char>(lookAlike);
  }
  return bytes;
}();

// Whether a glyph's byte is written as a look-alike or starts a host's
// code, without a branch (a row's loop asks it of every cell).
constexpr bool needsCare(std::uint8_t byte) {
  return (byte < kFirstByteWrittenAsItself) | dialects::startsACodeInText(byte);
}

std::string artSgrOf(std::uint8_t attribute) {
  const int foreground = attribute & dos_screen::kForegroundBits;
  const int background = (attribute & dos_screen::kBackgroundBits) >> dos_screen::kBackgroundShift;
  std::string sgr = "\x1b[0;";
  if ((foreground & dos_screen::kBrightBit) != 0) {
    sgr += "1;";
  }
  if ((attribute & dos_screen::kBlinkBit) != 0) {
    sgr += "5;";
  }
  sgr += '3';
  sgr += std::to_string(dos_screen::kAnsiColourOfIbm[foreground & dos_screen::kBaseColourBits]);
  sgr += ";4";
  sgr += std::to_string(dos_screen::kAnsiColourOfIbm[background]);
  sgr += 'm';
  return sgr;
}

// Each attribute's whole colour code, made once.
const std::array<std::string, 256> kArtSgrs = [] {
  std::array<std::string, 256> sgrs;
  for (std::size_t attribute = 0; attribute < sgrs.size(); ++attribute) {
    sgrs[attribute] = artSgrOf(static_cast<std::uint8_t>(attribute));
  }
  return sgrs;
}();

dialects::Bit7 bitSevenOf(const SauceFields& sauce) {
  return sauce.iceColours ? dialects::Bit7::brightBackground : dialects::Bit7::blink;
}

void appendField(std::string_view text, std::size_t length, char fill, std::string& out) {
  const std::string_view cut = text.substr(0, std::min(text.size(), length));
  out += cut;
  out.append(length - cut.size(), fill);
}

template <class Number>
void appendLittleEndian(Number value, std::string& out) {
  for (std::size_t byte = 0; byte < sizeof(Number); ++byte) {
    out += static_cast<char>((value >> (8 * byte)) & 0xFF);
  }
}

}  // namespace

void AnsiExport::row(const ScreenRow& row, std::string& out) {
  if (heldRow_) {
    writeRow(*heldRow_, false, out);
  }
  heldRow_ = row;
}

void AnsiExport::writeRow(const ScreenRow& row, bool last, std::string& out) {
  const std::size_t start = out.size();
  const RowWriting writing = rowWritingOf(row, bitSevenOf(sauce_), true);
  // Every reader counts a row only by a glyph written in it.
  const std::size_t length = std::max<std::size_t>(writing.cells, last ? 1 : 0);
  if (length > 0 && !writeInOneColour(row, length, out)) {
    const ColourChanges changes = colourChangesOf(row);
    for (std::size_t column = 0; column < length;) {
      column = writeCells(row, changes, column, length, out);
    }
  }
  if (writing.lastCellLeftOut) {
    countChange(kLastColumn);
  }
  if (writing.blankToRowEnd) {
    writeColour(row[kLastColumn].attribute, out);
    out += dialects::kAnsiBlankToRowEnd;
  }
  if (shownAttribute_ && (*shownAttribute_ & (dos_screen::kBackgroundBits | dos_screen::kBlinkBit)) != 0) {
    out += dos_screen::kDefaultColours;  // a line end in colour colours the next row on some terminals
    shownAttribute_ = kOrdinaryText;
  }
  out += kRowEnd;
  bytesWritten_ += out.size() - start;
  ++rows_;
}

// Which cells have an attribute other than the cell before them, found
// for a whole row in a loop that the compiler makes a vector loop.
AnsiExport::ColourChanges AnsiExport::colourChangesOf(const ScreenRow& row) {
  ColourChanges changes{};
  for (std::size_t column = 1; column < kScreenColumns; ++column) {
    changes[column] = static_cast<std::uint8_t>(row[column].attribute != row[column - 1].attribute);
  }
  return changes;
}

// Most rows are in one colour and have no byte that is written as a
// look-alike or starts a host's code: such a row is looked at and copied
// whole, in a loop that the compiler makes a vector loop, and its first
// `length` cells written.
// Answers false, having written nothing, for any other row.
bool AnsiExport::writeInOneColour(const ScreenRow& row, std::size_t length, std::string& out) {
  const std::uint8_t attribute = row[0].attribute;
  std::array<char, kScreenColumns> bytes;
  std::uint8_t others = 0;  // a byte wide, so that the vectors stay bytes
  for (std::size_t column = 0; column < kScreenColumns; ++column) {
    bytes[column] = static_cast<char>(row[column].byte);
    others |= static_cast<std::uint8_t>(row[column].attribute != attribute) |
              static_cast<std::uint8_t>(needsCare(row[column].byte));
  }
  if (others != 0) {
    return false;
  }
  writeColour(attribute, out);
  out.append(bytes.data(), length);
  return true;
}

// The cells from `column` on that share its attribute, up to `end`, their
// colour first where it changes; answers where they end. Most runs have no
// byte that needs care: such a run is looked at and gathered in a loop that
// the compiler makes a vector loop, and appended at once.
std::size_t AnsiExport::writeCells(const ScreenRow& row, const ColourChanges& changes, std::size_t column,
                                   std::size_t end, std::string& out) {
  const std::uint8_t attribute = row[column].attribute;
  const void* const change = std::memchr(changes.data() + column + 1, 1, end - column - 1);
  const std::size_t runEnd =
      change == nullptr ? end : static_cast<std::size_t>(static_cast<const std::uint8_t*>(change) - changes.data());
  writeColour(attribute, out);
  std::array<char, kScreenColumns> bytes;
  std::uint8_t care = 0;  // a byte wide, so that the vectors stay bytes
  for (std::size_t at = column; at < runEnd; ++at) {
    bytes[at - column] = static_cast<char>(row[at].byte);
    care |= static_cast<std::uint8_t>(needsCare(row[at].byte));
  }
  if (care == 0) {
    out.append(bytes.data(), runEnd - column);
  } else {
    writeWithCare(row, column, runEnd, out);
  }
  return runEnd;
}

// Cells of one attribute, its colour already shown, each through the table
// of look-alikes. Text that a host would take for the start of its own code
// (|07 on WWIV, %UN on ENiGMA½) has the colour sent again right after its
// first byte, which ends the code, as the hosts' dialects do.
void AnsiExport::writeWithCare(const ScreenRow& row, std::size_t column, std::size_t end, std::string& out) {
  const std::uint8_t attribute = row[column].attribute;
  std::array<char, kScreenColumns> bytes;
  std::size_t gathered = 0;
  for (; column < end; ++column) {
    const std::uint8_t byte = row[column].byte;
    bytes[gathered++] = kWritableBytes[byte];
    if (byte < kFirstByteWrittenAsItself && static_cast<std::uint8_t>(kWritableBytes[byte]) != byte &&
        !isBlankGlyph(byte)) {
      countChange(column);
    }
    if (dialects::startsACodeInText(byte)) {
      out.append(bytes.data(), gathered);
      gathered = 0;
      out += kArtSgrs[attribute];
    }
  }
  out.append(bytes.data(), gathered);
}

void AnsiExport::countChange(std::size_t column) {
  if (changed_.count++ == 0) {
    changed_.firstRow = static_cast<long long>(rows_) + 1;  // the row being written
    changed_.firstColumn = static_cast<int>(column) + 1;
  }
}

void AnsiExport::writeColour(std::uint8_t attribute, std::string& out) {
  if (shownAttribute_ != attribute) {
    out += kArtSgrs[attribute];
    shownAttribute_ = attribute;
  }
}

std::optional<std::string> AnsiExport::end(std::string& out) {
  if (heldRow_) {
    writeRow(*heldRow_, true, out);
  }
  out += dos_screen::kDefaultColours;
  bytesWritten_ += dos_screen::kDefaultColours.size();
  out += dialects::sauce::kEndOfText;
  out += dialects::sauce::kId;
  appendField(sauce_.title, SauceFields::kTitleLength, ' ', out);
  appendField(sauce_.author, SauceFields::kAuthorLength, ' ', out);
  appendField(sauce_.group, SauceFields::kGroupLength, ' ', out);
  appendField(sauce_.date, kDateLength, ' ', out);
  appendLittleEndian(static_cast<std::uint32_t>(std::min<std::uint64_t>(bytesWritten_, UINT32_MAX)), out);
  out += static_cast<char>(kCharacterData);
  out += static_cast<char>(kAnsiFile);
  appendLittleEndian(static_cast<std::uint16_t>(kScreenColumns), out);
  appendLittleEndian(static_cast<std::uint16_t>(std::min<std::uint64_t>(rows_, kMaximumLinesTold)), out);
  appendLittleEndian(std::uint16_t{0}, out);  // no use in a text file
  appendLittleEndian(std::uint16_t{0}, out);
  out += '\0';  // no comment lines
  out += static_cast<char>(kEightPixelFontFlags | (sauce_.iceColours ? dialects::sauce::kIceColoursFlag : 0));
  appendField(kFontName, kFontNameLength, '\0', out);
  return std::nullopt;
}

}  // namespace view
