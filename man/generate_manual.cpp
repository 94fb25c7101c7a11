// generate_manual: writes a program's manual from its template, putting the
// table of error places where the template has the line @CHECK_PLACES@. The
// table comes from the programs' own (state/check_places.h), so the manual
// says what the program reports: quellox's places for quellox(1), the places
// that quellox-top reaches (top/reached_places.h) for quellox-top(1).
//
//   generate_manual quellox|quellox-top TEMPLATE OUTPUT

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include <algorithm>
#include <functional>

#include "state/check_places.h"
#include "top/reached_places.h"

namespace {

constexpr std::string_view kPlaceholder = "@CHECK_PLACES@";

// Backslashes are roff's escape character; the operations name DOS paths.
std::string roffText(std::string_view text) {
  std::string out;
  for (const char character : text) {
    if (character == '\\') {
      out += "\\(rs";
    } else {
      out += character;
    }
  }
  return out;
}

std::string hex4(unsigned value) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", value);
  return digits;
}

using PlaceShown = std::function<bool(const CheckPlaceEntry&)>;

bool isQuelloxPlace(const CheckPlaceEntry& entry) { return isQuelloxArea(entry.area); }

bool isReachedByTop(const CheckPlaceEntry& entry) {
  return std::ranges::any_of(top::kReachedPlaces, [&](CheckPlace place) { return &entryOf(place) == &entry; });
}

// One place a line, without space between them.
void writePlaceTable(std::ostream& out, const PlaceShown& shown) {
  out << ".PD 0\n";
  for (const CheckAreaEntry& area : kCheckAreas) {
    bool headed = false;
    for (const CheckPlaceEntry& entry : kCheckPlaces) {
      if (entry.area != area.area || !shown(entry)) {
        continue;
      }
      if (!headed) {
        out << ".SS \"" << hex4(static_cast<unsigned>(area.area)) << ": " << roffText(area.description) << "\"\n";
        headed = true;
      }
      out << ".TP 11\n.B " << hex4(static_cast<unsigned>(entry.area)) << ':' << hex4(entry.check) << '\n'
          << roffText(entry.operation) << ".\n";
    }
  }
  out << ".PD\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view program = argc == 4 ? argv[1] : "";
  if (program != "quellox" && program != "quellox-top") {
    std::cerr << "usage: generate_manual quellox|quellox-top TEMPLATE OUTPUT\n";
    return 2;
  }
  const PlaceShown shown = program == "quellox" ? PlaceShown(isQuelloxPlace) : PlaceShown(isReachedByTop);
  const char* const templatePath = argv[2];
  const char* const outputPath = argv[3];
  std::ifstream in(templatePath);
  if (!in) {
    std::cerr << "generate_manual: cannot read " << templatePath << '\n';
    return 1;
  }
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kPlaceholder) {
      writePlaceTable(page, shown);
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  if (!placed) {
    std::cerr << "generate_manual: " << templatePath << " has no line " << kPlaceholder << '\n';
    return 1;
  }
  std::ofstream out(outputPath, std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "generate_manual: cannot write " << outputPath << '\n';
    return 1;
  }
  return 0;
}
