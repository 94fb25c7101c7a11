#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/hosts.h"
#include "dialects/reader.h"

/// What the render check finds: how each host shows a file against how the
/// file's own dialect draws it, cell by cell, and the traps in the file.
namespace dialects {

/// A cell as the caller sees it.
struct CellLook {
  std::uint8_t glyph;       // code page 437
  std::uint8_t foreground;  // 0-15
  std::uint8_t background;  // 0-15 (8-15 only where bit 7 is a bright background)
  bool blink;
  bool operator==(const CellLook&) const = default;
};

CellLook lookOf(std::uint8_t byte, std::uint8_t attribute, Bit7 bit7);

/// The name of a colour of the IBM text screen ("light grey").
std::string_view colourName(std::uint8_t colour);

/// A cell as a screen holds it: a byte in an attribute.
struct CellBytes {
  std::uint8_t byte;
  std::uint8_t attribute;
  bool operator==(const CellBytes&) const = default;
};

/// One cell that a host shows otherwise. Rows and columns count from 1.
struct Difference {
  long long row;
  int column;
  CellBytes meant;
  CellBytes shown;
};

/// How one host shows the file. The differences are collected as the rows
/// of both screens come, each screen's attribute bytes as they stand; what
/// bit 7 shows on each is known only at the end of the file, so a cell
/// with bit 7 set in both is kept apart until then.
class HostFinding {
 public:
  static constexpr std::size_t kDifferencesKept = 5;

  HostFinding(const Host& host, Dialect dialect) : host_(&host), reading_(readingOf(host, dialect)) {}
  /// The host sending the file to the caller's `terminal`.
  HostFinding(const Host& host, Dialect dialect, const Host& terminal)
      : host_(&host), terminal_(&terminal), reading_(readingOf(host, dialect, terminal)) {}

  /// `cells` cells of a row differ, the first of them in `column`.
  void differs(long long row, int column, CellBytes meant, CellBytes shown, int cells);
  /// `cells` cells of a row with bit 7 set are equal in their bytes, the
  /// first of them in `column`: whether they look alike is known at the end.
  void sameWithBit7(long long row, int column, CellBytes cell, int cells);
  void rows(long long meant, long long shown) {
    rowsMeant_ = meant;
    rowsShown_ = shown;
  }
  void ends(Bit7 meant, Bit7 shown, std::optional<std::string> failure);
  /// The file's SAUCE record gives it `columns`, more than the terminal has:
  /// its rows wrap there.
  void widerThanTheTerminal(int columns) { sauceColumns_ = columns; }

  const Host& host() const { return *host_; }
  /// The caller's terminal it sends the file to; none: the host's own.
  const Host* terminal() const { return terminal_; }
  const ReadingOfHost& reading() const { return reading_; }
  bool asMeant() const { return differingCells_ == 0 && !failure_ && !sauceColumns_; }
  /// The width the SAUCE record gives, where it is wider than the terminal.
  std::optional<int> sauceColumns() const { return sauceColumns_; }
  long long differingCells() const { return differingCells_; }
  /// The first differing cell of each of the first rows that differ.
  const std::vector<Difference>& firstDifferences() const { return first_; }
  long long rowsMeant() const { return rowsMeant_; }
  long long rowsShown() const { return rowsShown_; }
  const std::optional<std::string>& failure() const { return failure_; }
  Bit7 meantBit7() const { return meantBit7_; }
  Bit7 shownBit7() const { return shownBit7_; }

 private:
  void keep(const Difference& difference);

  const Host* host_;
  const Host* terminal_ = nullptr;
  ReadingOfHost reading_;
  long long differingCells_ = 0;
  long long bit7Cells_ = 0;
  std::optional<Difference> firstBit7Cell_;
  std::vector<Difference> first_;
  long long rowsMeant_ = 0;
  long long rowsShown_ = 0;
  std::optional<std::string> failure_;
  std::optional<int> sauceColumns_;
  Bit7 meantBit7_ = Bit7::blink;
  Bit7 shownBit7_ = Bit7::blink;
};

/// A trap's name as the check's JSON gives it ("lowercase-hex"), and what
/// it does, in words.
std::string_view trapName(Trap trap);
std::string_view trapWords(Trap trap);

}  // namespace dialects
