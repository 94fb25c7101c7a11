// generate_manual: writes quellox(1) from its template, putting the table of
// error places where the template has the line @CHECK_PLACES@. The table
// comes from the program's own (state/check_places.h), so the manual says
// what the program reports.
//
//   generate_manual TEMPLATE OUTPUT

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "state/check_places.h"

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

// One place a line, without space between them.
void writePlaceTable(std::ostream& out) {
  out << ".PD 0\n";
  for (const CheckAreaEntry& area : kCheckAreas) {
    bool headed = false;
    for (const CheckPlaceEntry& entry : kCheckPlaces) {
      if (entry.area != area.area) {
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
  if (argc != 3) {
    std::cerr << "usage: generate_manual TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "generate_manual: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::ostringstream page;
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    if (line == kPlaceholder) {
      writePlaceTable(page);
      placed = true;
    } else {
      page << line << '\n';
    }
  }
  if (!placed) {
    std::cerr << "generate_manual: " << argv[1] << " has no line " << kPlaceholder << '\n';
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << page.str();
  out.close();
  if (!out) {
    std::cerr << "generate_manual: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
