#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dialects/colour_codes.h"
#include "dialects/dialect.h"
#include "dialects/reading_rules.h"

/// Every dialect is one entry of one table: all that tells it apart from
/// the others. The readers, the writer, the detection and the command
/// line's names and texts ask the table, and know no dialect by name.
/// Adding a dialect is adding its entry and the file of its codes.
namespace dialects {

namespace detail {
class Scanner;
}  // namespace detail

/// How a dialect's writer writes a screen: its colour codes, and what it
/// frames the screen with.
struct WriterCodes {
  /// The code from the reader's colour to another.
  void (*writeColour)(const ColourChange& change, std::string& out) = nullptr;
  /// The attribute written for one its codes cannot express; none: each
  /// as it is.
  std::uint8_t (*nearest)(std::uint8_t attribute) = nullptr;
  /// The bytes that start its hosts' own codes, written as look-alikes.
  std::span<const LookAlike> lookAlikes = {};
  /// A code may set part of the colour and keep the rest, so a change
  /// from a known colour is shorter than the whole colour.
  bool codesChangeParts = false;
  /// ... even where only the reader's background is known (a new row of a
  /// host that resets the colour at a line end).
  bool changesFromTheBackgroundAlone = false;
  std::string_view clearing = {};       // clears and homes; empty: none that every reader has
  bool clearingSetsAColour = false;     // the clearing leaves a colour of its own
  std::string_view blankToRowEnd = {};  // empty: none
  std::string_view end = {};            // after the ordinary colours
  bool utf8 = false;                    // the text in UTF-8, for UTF-8 terminals
};

struct DialectEntry {
  Dialect dialect;
  std::string_view name;           // as the command line names it
  /// --format NAME writes a screen in the dialect's codes (ANSI's art,
  /// with its SAUCE record, is an export of the screen's own).
  bool exportedInItsCodes;
  std::string_view exportWords;    // what --help says of that export beside the name; empty: nothing
  std::span<const std::string_view> extensions;  // lowercase, with the dot
  /// Where it stands among the candidates a file's name leaves: the one
  /// with the lower rank is tried first, so that the dialects whose codes
  /// tell most come before those whose codes a file of another may hold.
  int detectionRank;
  /// A candidate for a file whose name tells nothing.
  bool detectedWithoutExtension;
  /// Whether the file's first bytes hold a code of the dialect.
  bool (*holdsCodes)(std::string_view bytes);
  /// The dialect's own reading: as the file's writer meant it.
  ReadingRules definition;
  std::unique_ptr<detail::Scanner> (*scanner)(Dialect dialect, const ReadingRules& rules);
  /// Its codes move the cursor about (the screen keeps a page of rows that
  /// the cursor can go back into).
  bool movesTheCursor;
  WriterCodes writer;
};

/// Every entry, in the order a listing shows them.
std::span<const DialectEntry> dialectTable();
const DialectEntry& entryOf(Dialect dialect);

/// The names as a text reads them: "a, b or c".
std::string listedNames(std::span<const std::string_view> names);

}  // namespace dialects
