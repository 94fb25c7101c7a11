#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/dialect.h"
#include "dialects/hosts.h"
#include "exports/row_ends.h"
#include "exports/screen_exports.h"
#include "screen/caller_screen.h"

namespace {

using dialects::Dialect;
using Screen = std::vector<view::ScreenRow>;

constexpr dialects::Bit7 kBlink = dialects::Bit7::blink;

std::unique_ptr<view::ScreenExport> exportIn(Dialect dialect) {
  if (dialect == Dialect::ansi) {
    return std::make_unique<view::AnsiExport>(view::SauceFields{"Round trip", "", "", "20261225"});
  }
  return std::make_unique<view::DialectExport>(dialect, kBlink);
}

struct Exported {
  std::string bytes;
  view::ChangedCells changed;
};

Exported exportOf(const Screen& screen, Dialect dialect) {
  const std::unique_ptr<view::ScreenExport> screenExport = exportIn(dialect);
  Exported exported;
  screenExport->begin(exported.bytes);
  for (const view::ScreenRow& row : screen) {
    screenExport->row(row, exported.bytes);
  }
  screenExport->end(exported.bytes);
  exported.changed = screenExport->changedCells();
  return exported;
}

// The file read as its dialect defines it, in parts cut anywhere, as a
// file is read.
Screen screenOf(std::string_view file, Dialect dialect) {
  constexpr std::size_t kPart = 37;
  Screen screen;
  view::CallerScreen caller([&](const view::ScreenRow& row) { screen.push_back(row); }, dialect);
  for (std::size_t at = 0; at < file.size(); at += kPart) {
    caller.show(file.substr(at, kPart));
  }
  caller.endFile();
  caller.finish();
  return screen;
}

// Two cells look the same: the same glyph (every blank is one), and the
// same colours where the glyph shows them.
bool looksTheSame(const view::ScreenCell& one, const view::ScreenCell& other) {
  if (view::isBlankGlyph(one.byte) && view::isBlankGlyph(other.byte)) {
    return ((one.attribute ^ other.attribute) & view::bitsABlankShows(kBlink)) == 0;
  }
  return one == other;
}

struct Differences {
  long long count = 0;
  long long firstRow = 0;
  int firstColumn = 0;
};

Differences differencesBetween(const Screen& one, const Screen& other) {
  Differences differences;
  for (std::size_t row = 0; row < std::max(one.size(), other.size()); ++row) {
    const view::ScreenRow blank{};
    const view::ScreenRow& left = row < one.size() ? one[row] : blank;
    const view::ScreenRow& right = row < other.size() ? other[row] : blank;
    for (std::size_t column = 0; column < left.size(); ++column) {
      if (!looksTheSame(left[column], right[column]) && differences.count++ == 0) {
        differences.firstRow = static_cast<long long>(row) + 1;
        differences.firstColumn = static_cast<int>(column) + 1;
      }
    }
  }
  return differences;
}

view::ScreenRow rowOf(std::string_view text, std::uint8_t attribute) {
  view::ScreenRow row{};
  for (std::size_t column = 0; column < text.size(); ++column) {
    row[column] = view::ScreenCell{static_cast<std::uint8_t>(text[column]), attribute};
  }
  return row;
}

// Every attribute on its own glyph, so every glyph in a colour; text that
// some host takes for a code, in colours that need several codes; one
// colour across a line end; the family's two reserved attributes on a
// glyph; a full row, then an empty one; a row blank in a colour to its end.
Screen everyCellAndTrap(bool withAtSigns = true) {
  Screen screen;
  for (int first = 0; first < 256; first += 16) {
    view::ScreenRow row{};
    for (int cell = 0; cell < 16; ++cell) {
      const auto byte = static_cast<std::uint8_t>(first + cell);
      const std::uint8_t glyph = withAtSigns || byte != '@' ? byte : '#';
      row[static_cast<std::size_t>(cell)] = view::ScreenCell{glyph, byte};
    }
    screen.push_back(row);
  }
  constexpr std::string_view kCodesAsText[] = {
      "|07 |5x |UN |CL |#1 |", "@07@ @X1F @x1f @CLS@ @", "sysop@board.example @ the @ end",
      "\x03" "1\x03" "a \x01N \x16\x01\x07 |24|31", "\x1b[0m \x1a|| @@ @X@ |0|",
  };
  std::uint8_t attribute = 0x1E;
  for (std::string_view text : kCodesAsText) {
    std::string shown(text);
    if (!withAtSigns) {
      std::ranges::replace(shown, '@', '#');
    }
    screen.push_back(rowOf(shown, attribute));
    attribute = static_cast<std::uint8_t>(attribute + 0x35);
  }
  // The same colour on black at a row's end and the next one's start,
  // which a host that resets at a new line needs sent again.
  screen.push_back(rowOf("yellow", 0x0E));
  screen.push_back(rowOf("still yellow", 0x0E));
  screen.push_back(rowOf("xxx", 0x00));
  screen.back()[1].attribute = 0xFF;
  screen.push_back(rowOf(std::string(view::kScreenColumns, 'F'), 0x4F));
  screen.push_back(view::ScreenRow{});
  screen.push_back(rowOf(std::string(view::kScreenColumns, ' '), 0x61));
  screen.back()[0].byte = 'a';
  screen.push_back(rowOf("the last row", 0x07));
  return screen;
}

struct Pair {
  Dialect first;
  Dialect second;
};

class RoundTrip : public testing::TestWithParam<Pair> {};

// Export to one dialect, read it as that dialect, export the screen to
// another and read that: each screen equals the one before, cell for cell,
// but for the cells its export says it changed, the first where it says.
TEST_P(RoundTrip, GivesTheScreenBackButForTheCellsReportedChanged) {
  const auto [first, second] = GetParam();
  const Screen original = everyCellAndTrap();
  const Exported inFirst = exportOf(original, first);
  const Screen readFirst = screenOf(inFirst.bytes, first);
  const Differences firstDifferences = differencesBetween(original, readFirst);
  EXPECT_EQ(firstDifferences.count, inFirst.changed.count) << dialects::nameOf(first);
  EXPECT_EQ(firstDifferences.firstRow, inFirst.changed.firstRow) << dialects::nameOf(first);
  EXPECT_EQ(firstDifferences.firstColumn, inFirst.changed.firstColumn) << dialects::nameOf(first);

  const Exported inSecond = exportOf(readFirst, second);
  const Screen readSecond = screenOf(inSecond.bytes, second);
  const Differences secondDifferences = differencesBetween(readFirst, readSecond);
  EXPECT_EQ(secondDifferences.count, inSecond.changed.count) << dialects::nameOf(second);
  EXPECT_EQ(secondDifferences.firstRow, inSecond.changed.firstRow) << dialects::nameOf(second);
  EXPECT_EQ(secondDifferences.firstColumn, inSecond.changed.firstColumn) << dialects::nameOf(second);
}

std::vector<Pair> everyPair() {
  std::vector<Pair> pairs;
  for (const Dialect first : dialects::everyDialect()) {
    for (const Dialect second : dialects::everyDialect()) {
      pairs.push_back({first, second});
    }
  }
  return pairs;
}

std::string nameOfPair(const testing::TestParamInfo<Pair>& info) {
  std::string name =
      std::string(dialects::nameOf(info.param.first)) + "_to_" + std::string(dialects::nameOf(info.param.second));
  std::erase(name, '-');
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, RoundTrip, testing::ValuesIn(everyPair()), nameOfPair);

// The file read as a host reads it, in parts.
Screen screenOnHost(std::string_view file, const dialects::HostReading& reading) {
  Screen screen;
  view::CallerScreen caller([&](const view::ScreenRow& row) { screen.push_back(row); }, reading.dialect,
                            reading.rules);
  caller.show(file);
  caller.endFile();
  caller.finish();
  return screen;
}

// Whether the export of the dialect is meant for the reading: not where
// the host shows the codes as text (ENiGMA½'s @X in art), reads fewer pipe
// codes than the dialect writes (Mystic 1.10: the mystic export is for
// it), or prints the ANSI export's SAUCE record (Mystic 1.10 too).
bool exportIsMeantFor(const dialects::HostReading& reading) {
  constexpr int kHighestPipe = 31;
  if (!reading.rules.readsCodes) {
    return false;
  }
  if (reading.dialect == Dialect::pipe && reading.rules.highestPipe < kHighestPipe) {
    return false;
  }
  return reading.dialect != Dialect::ansi || reading.rules.textEnd != dialects::TextEnd::nowhere;
}

// Each host that reads a dialect as its own shows the export of that
// dialect as the screen it was made from, but for the cells the export
// reports. An "@" that starts no code, which libansilove drops, no byte of
// @X can show there: that reading gets the screen without one.
TEST(HostsReadTheExports, AsTheScreenTheyWereMadeFrom) {
  for (const dialects::Host& host : dialects::everyHost()) {
    for (const dialects::HostReading& reading : host.readings) {
      if (!exportIsMeantFor(reading)) {
        continue;
      }
      SCOPED_TRACE(std::string(host.name) + " reading " + std::string(dialects::nameOf(reading.dialect)));
      const Screen original = everyCellAndTrap(reading.rules.loneAt == dialects::LoneAt::shown);
      const Exported exported = exportOf(original, reading.dialect);
      const Differences differences = differencesBetween(original, screenOnHost(exported.bytes, reading));
      EXPECT_EQ(differences.count, exported.changed.count);
      EXPECT_EQ(differences.firstRow, exported.changed.firstRow);
      EXPECT_EQ(differences.firstColumn, exported.changed.firstColumn);
    }
  }
}

}  // namespace
