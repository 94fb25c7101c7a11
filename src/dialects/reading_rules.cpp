#include "dialects/reading_rules.h"

#include <algorithm>

namespace dialects {

ReadingRules definitionOf(Dialect dialect) {
  ReadingRules rules;
  switch (dialect) {
    case Dialect::pcb:
    case Dialect::wildcat:
      // The family's manual: bit 7 blinks, hex is uppercase, "@X00" and
      // "@XFF" keep and take back the attribute, byte 26 ends the text.
      return rules;
    case Dialect::ctrlA:
      // "I" blinks, "E" brightens the background: the file says which.
      rules.bit7 = Bit7::asTheFileSays;
      return rules;
    case Dialect::pipe:
      // The colour goes back to light grey at every newline, as the host
      // that reads pipe, heart and Celerity codes does.
      rules.newlineReset = NewlineReset::atEveryLineFeed;
      return rules;
    case Dialect::mystic:
      rules.highestPipe = 23;
      rules.ownPipeCodes = true;
      return rules;
    case Dialect::wwiv:
      rules.newlineReset = NewlineReset::atLineFeedAfterACode;
      return rules;
    case Dialect::avatar:
      return rules;
    case Dialect::ansi:
    case Dialect::ansiUtf8:
      // Bit 7 blinks unless iCE colours are turned on; byte 26 ends the art
      // before its SAUCE record.
      rules.bit7 = Bit7::asTheFileSays;
      return rules;
  }
  return rules;
}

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

bool movesTheCursor(Dialect dialect) {
  return dialect == Dialect::ansi || dialect == Dialect::ansiUtf8 || dialect == Dialect::avatar ||
         dialect == Dialect::ctrlA;
}

}  // namespace dialects
