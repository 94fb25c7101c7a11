#include "dialects/reading_rules.h"

#include <algorithm>

#include "dialects/dialect_table.h"

namespace dialects {

ReadingRules definitionOf(Dialect dialect) { return entryOf(dialect).definition; }

bool RulesMet::tellApart(const ReadingRules& a, const ReadingRules& b) const {
  const auto differsIn = [&](Rule rule, auto field) { return a.*field != b.*field && has(rule); };
  return differsIn(Rule::hexCase, &ReadingRules::hexCase) || differsIn(Rule::nonHexDigit, &ReadingRules::nonHexDigit) ||
         differsIn(Rule::loneAt, &ReadingRules::loneAt) || differsIn(Rule::newlineReset, &ReadingRules::newlineReset) ||
         differsIn(Rule::textEnd, &ReadingRules::textEnd) ||
         differsIn(Rule::saveAndRestoreCodes, &ReadingRules::saveAndRestoreCodes) ||
         differsIn(Rule::readsCodes, &ReadingRules::readsCodes) ||
         differsIn(Rule::ownPipeCodes, &ReadingRules::ownPipeCodes) ||
         differsIn(Rule::clearingHomes, &ReadingRules::clearingHomes) ||
         differsIn(Rule::lastColumnWraps, &ReadingRules::lastColumnWraps) ||
         (a.highestPipe != b.highestPipe && highestPipe_ > std::min(a.highestPipe, b.highestPipe));
}

bool movesTheCursor(Dialect dialect) { return entryOf(dialect).movesTheCursor; }

}  // namespace dialects
