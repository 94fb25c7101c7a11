#include "dialects/detection.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "dialects/dialect_table.h"

namespace dialects {

namespace {

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// How many codes of the pipe family a dialect would leave as text: "|"
// and two capitals (Mystic's own codes, such as |CL) under plain pipe,
// pipe codes past |23 under Mystic's.
std::size_t pipeCodesShownAsText(Dialect dialect, std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find('|'); at != std::string_view::npos && at + 2 < bytes.size();
       at = bytes.find('|', at + 1)) {
    const char first = bytes[at + 1];
    const char second = bytes[at + 2];
    const bool ownCode = first >= 'A' && first <= 'Z' && ((second >= 'A' && second <= 'Z') || isDigit(second));
    const int highestMysticPipe = entryOf(Dialect::mystic).definition.highestPipe;
    const bool pastMystic = isDigit(first) && isDigit(second) && (first - '0') * 10 + (second - '0') > highestMysticPipe;
    count += dialect == Dialect::mystic ? pastMystic : ownCode;
  }
  return count;
}

using Candidates = std::vector<Dialect>;

Candidates byRank(Candidates candidates) {
  std::ranges::sort(candidates, {}, [](Dialect dialect) { return entryOf(dialect).detectionRank; });
  return candidates;
}

bool endsWithIgnoringCase(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         std::ranges::equal(name.substr(name.size() - ending.size()), ending,
                            [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b; });
}

// Of the pipe family's dialects among the candidates, the one that leaves
// the fewest of the file's codes as text; plain pipe where both leave as
// many.
Dialect bestPipeOf(const Candidates& candidates, std::string_view bytes) {
  if (std::ranges::find(candidates, Dialect::mystic) == candidates.end()) {
    return Dialect::pipe;
  }
  return pipeCodesShownAsText(Dialect::mystic, bytes) < pipeCodesShownAsText(Dialect::pipe, bytes) ? Dialect::mystic
                                                                                                    : Dialect::pipe;
}

// The dialects whose extension the file's name has, in the order they are
// tried; none when it has no known extension.
Candidates namedBy(std::string_view fileName) {
  Candidates named;
  for (const DialectEntry& entry : dialectTable()) {
    if (std::ranges::any_of(entry.extensions,
                            [&](std::string_view ending) { return endsWithIgnoringCase(fileName, ending); })) {
      named.push_back(entry.dialect);
    }
  }
  return byRank(std::move(named));
}

// Every dialect that a file's bytes alone may tell, in the order they are tried.
Candidates toldByBytesAlone() {
  Candidates told;
  for (const DialectEntry& entry : dialectTable()) {
    if (entry.detectedWithoutExtension) {
      told.push_back(entry.dialect);
    }
  }
  return byRank(std::move(told));
}

}  // namespace

Dialect detectedDialect(std::string_view fileName, std::string_view firstBytes) {
  static const Candidates kUnnamed = toldByBytesAlone();
  const Candidates named = namedBy(fileName);
  const Candidates& candidates = named.empty() ? kUnnamed : named;
  for (const Dialect dialect : candidates) {
    if (entryOf(dialect).holdsCodes(firstBytes)) {
      return dialect == Dialect::pipe ? bestPipeOf(candidates, firstBytes) : dialect;
    }
  }
  // No code at all: one the extension names, and for ANSI code page 437.
  if (!named.empty()) {
    return named.back() == Dialect::ansi ? Dialect::ansi : named.front();
  }
  return Dialect::pcb;
}

}  // namespace dialects
