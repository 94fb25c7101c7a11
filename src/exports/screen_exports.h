#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dialects/dialect_writing.h"
#include "screen/caller_screen.h"

/// A caller's screen written out for the rest of the scene, a row at a time:
/// each export appends to the string it is given and keeps no more than a
/// row, so that a file of any length can be exported in little memory.
namespace view {

/// The cells that an export writes otherwise than the screen shows them
/// (a glyph its readers would act on, a colour it cannot express, the last
/// column of a full row), and where the first one is.
struct ChangedCells {
  long long count = 0;
  long long firstRow = 0;  // from 1
  int firstColumn = 0;     // from 1
};

class ScreenExport {
 public:
  virtual ~ScreenExport() = default;
  virtual void begin(std::string& out) = 0;
  virtual void row(const ScreenRow& row, std::string& out) = 0;
  /// Why the export could not be completed, as a message says it; none
  /// when it is.
  virtual std::optional<std::string> end(std::string& out) = 0;
  /// The cells changed so far.
  virtual ChangedCells changedCells() const { return {}; }
};

/// The rows as UTF-8 text, blanks at their ends dropped, one a line.
class TextExport : public ScreenExport {
 public:
  void begin(std::string&) override {}
  void row(const ScreenRow& row, std::string& out) override;
  std::optional<std::string> end(std::string&) override { return std::nullopt; }
};

/// What the record at the end of an art file says of it; code page 437
/// text, each field at most as long as its constant says.
struct SauceFields {
  static constexpr std::size_t kTitleLength = 35;
  static constexpr std::size_t kAuthorLength = 20;
  static constexpr std::size_t kGroupLength = 20;

  std::string title;
  std::string author;
  std::string group;
  std::string date;  // CCYYMMDD
  bool iceColours = false;  // bit 7 is a bright background, not blink
};

/// The record's fields for the caller's words (UTF-8), dated today: the
/// title given, or else `defaultTitle` cut to fit. The mistake when a word
/// given is too long for its field.
std::optional<std::string> sauceFieldsFor(const std::optional<std::string>& title, std::string_view defaultTitle,
                                          std::string_view author, std::string_view group, SauceFields& sauce);

/// ANSI art as the scene writes it (.ans): code page 437 bytes, colours as
/// SGR with the bright foreground as bold, rows ended by CR LF, no cursor
/// movement; then the end-of-file byte and a SAUCE record (80 columns, the
/// IBM VGA font, and iCE colours as the fields say: off, the blink bit
/// blinks). No row fills the last column (rowWritingOf(), as the dialects
/// write a row, with ANSI's clearing to the row's end). Bytes that a reader
/// of such files would act on, or that start a host's code in any file it
/// shows, are written as a glyph that looks like theirs, and text that a
/// host would take for the start of its code is broken up by the colour.
class AnsiExport : public ScreenExport {
 public:
  explicit AnsiExport(SauceFields sauce) : sauce_(std::move(sauce)) {}
  void begin(std::string&) override {}
  void row(const ScreenRow& row, std::string& out) override;
  std::optional<std::string> end(std::string& out) override;
  /// The bytes written as look-alikes, and the last cells left out.
  ChangedCells changedCells() const override { return changed_; }

 private:
  void writeRow(const ScreenRow& row, bool last, std::string& out);
  void countChange(std::size_t column);
  bool writeInOneColour(const ScreenRow& row, std::size_t length, std::string& out);
  // 1 where a cell's attribute is not the one of the cell before it.
  using ColourChanges = std::array<std::uint8_t, kScreenColumns>;
  static ColourChanges colourChangesOf(const ScreenRow& row);
  std::size_t writeCells(const ScreenRow& row, const ColourChanges& changes, std::size_t column, std::size_t end,
                         std::string& out);
  void writeWithCare(const ScreenRow& row, std::size_t column, std::size_t end, std::string& out);
  void writeColour(std::uint8_t attribute, std::string& out);

  SauceFields sauce_;
  std::optional<ScreenRow> heldRow_;  // the last row is written differently
  std::optional<std::uint8_t> shownAttribute_;
  ChangedCells changed_;
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t rows_ = 0;
};

/// The screen in one of the hosts' dialects, each row written from column
/// 1 and ended by a line end, in the colour sent again where a host resets
/// it. A row never fills the last column, which wraps on some readers and
/// not on others: a dialect that can blank to the row's end does so for
/// blanks there, and where that is not enough the last cell is left out.
/// Each cell that the dialect cannot show as it is gets the nearest glyph
/// or colour, and is counted.
class DialectExport : public ScreenExport {
 public:
  DialectExport(dialects::Dialect dialect, dialects::Bit7 bitSeven) : writer_(dialect, bitSeven) {}
  void begin(std::string& out) override { writer_.begin(out); }
  void row(const ScreenRow& row, std::string& out) override;
  std::optional<std::string> end(std::string& out) override;
  ChangedCells changedCells() const override { return changed_; }

 private:
  /// What a row's cells hold.
  struct CellsLook {
    bool plain;         // bytes written as themselves alone
    bool oneAttribute;  // the first cell's
  };

  void writeShownCells(const ScreenRow& row, std::size_t end, std::string& out);
  template <bool plainToTheLastByte>
  CellsLook gatherPlainBytes(const ScreenRow& row, std::array<char, kScreenColumns>& bytes) const;
  void writeRun(const ScreenRow& row, std::size_t from, std::size_t to, const std::array<char, kScreenColumns>& bytes,
                std::string& out);
  void writeCells(const ScreenRow& row, std::size_t end, std::string& out);
  bool showsColourChange(std::uint8_t byte, std::uint8_t differs) const;
  void countColourChanges(const ScreenRow& row, std::size_t from, std::size_t to, std::uint8_t differs);
  void countChange(std::size_t column);

  dialects::DialectWriter writer_;
  ChangedCells changed_;
  long long rows_ = 0;
};

/// A picture (PNG) of the screen, each cell drawn as the caller's screen
/// shows it: its glyph (control bytes included) in its colours. The cells
/// are collected as the rows come and drawn whole at the end; nothing is
/// written before then. Bit 7, which a picture cannot blink, brightens the
/// background where `iceColours`, and is dropped otherwise.
class PngExport : public ScreenExport {
 public:
  explicit PngExport(bool iceColours) : iceColours_(iceColours) {}
  void begin(std::string&) override {}
  void row(const ScreenRow& row, std::string& out) override;
  std::optional<std::string> end(std::string& out) override;

 private:
  bool iceColours_;
  std::string cells_;  // each a byte and its attribute, row after row
};

/// One self-contained web page (no script, no other file): the rows in a
/// <pre>, in the 16 colours of VGA text mode, the glyphs as Unicode.
class HtmlExport : public ScreenExport {
 public:
  HtmlExport(std::string title, std::string author);
  void begin(std::string& out) override;
  void row(const ScreenRow& row, std::string& out) override;
  std::optional<std::string> end(std::string& out) override;

 private:
  /// A glyph as the page writes it, in a slot of fixed size, so that a row
  /// is written a whole slot at a time.
  struct EscapedGlyph {
    static constexpr std::size_t kSize = 8;  // the longest, an entity such as "&quot;"
    std::array<char, kSize> bytes;
    std::uint8_t length;
  };

  std::string title_;                          // UTF-8
  std::string author_;                         // UTF-8, may be empty
  std::array<EscapedGlyph, 256> glyphs_;       // of each byte
  std::array<std::string, 256> spanOpenings_;  // of each attribute
};

}  // namespace view
