#include "dialects/hosts.h"

#include <array>

namespace dialects {

namespace {

// The rules each host shares across its readings, varied below.
constexpr ReadingRules kTerminal = [] {
  ReadingRules rules;
  // The caller's terminal, not DOS, wraps: only when a glyph follows the
  // one in the last column.
  rules.lastColumnWraps = false;
  return rules;
}();

constexpr ReadingRules with(ReadingRules rules, auto change) {
  change(rules);
  return rules;
}

// Synchronet: src/sbbs3/con_out.cpp (ctrl_a), putmsg.cpp, prntfile.cpp;
// wiki.synchro.net custom:ctrl-a_codes and custom:colors. Byte 26 ends a
// display only where a SAUCE record follows; @X is read as an extra, with
// @X00 and @XFF as save and restore and bit 7 as blink; pipe colours go
// back to light grey at every newline.
constexpr ReadingRules kSynchronet = with(kTerminal, [](ReadingRules& rules) {
  rules.textEnd = TextEnd::atByte26BeforeSauce;
});
constexpr std::array kSynchronetReadings{
    HostReading{Dialect::ctrlA, with(kSynchronet, [](ReadingRules& rules) { rules.bit7 = Bit7::asTheFileSays; })},
    HostReading{Dialect::ansi, kSynchronet},
    HostReading{Dialect::ansiUtf8, kSynchronet},
    HostReading{Dialect::pcb, kSynchronet},
    HostReading{Dialect::wildcat, kSynchronet},
    HostReading{Dialect::pipe,
                with(kSynchronet, [](ReadingRules& rules) { rules.newlineReset = NewlineReset::atEveryLineFeed; })},
};

// Mystic 1.10: mystic/bbs_io.pas; wiki.mysticbbs.com display_files and
// whats_new_112. Pipe codes |00-|23 (|24-|31 show as text), "|" and two
// capitals its own codes (|CL clears), no reset at a newline; the 1.10
// series shows byte 26 and the SAUCE record after it.
constexpr ReadingRules kMystic = with(kTerminal, [](ReadingRules& rules) {
  rules.textEnd = TextEnd::nowhere;
  rules.highestPipe = 23;
  rules.ownPipeCodes = true;
});
constexpr std::array kMysticReadings{
    HostReading{Dialect::mystic, kMystic},
    HostReading{Dialect::pipe, kMystic},
    HostReading{Dialect::ansi, kMystic},
};

// ENiGMA½: core/art.js; docs/_docs/configuration/colour-codes.md; issues
// 146, 239, 48. ANSI, with iCE colours where the SAUCE record's flag says
// (it sends ESC[?33h); .pcb and .bbs files are recognised, but their codes
// are not converted in art: they show as text.
constexpr ReadingRules kEnigma = with(kTerminal, [](ReadingRules& rules) { rules.bit7 = Bit7::asTheFileSays; });
constexpr ReadingRules kEnigmaUnconverted = with(kEnigma, [](ReadingRules& rules) { rules.readsCodes = false; });
constexpr std::array kEnigmaReadings{
    HostReading{Dialect::ansi, kEnigma},
    HostReading{Dialect::ansiUtf8, kEnigma},
    HostReading{Dialect::pcb, kEnigmaUnconverted},
    HostReading{Dialect::wildcat, kEnigmaUnconverted},
};

// WWIV: common/output.cpp, common/printfile.cpp; docs.wwivbbs.org
// "Displaying Text". Its pipes take one or two digits; the colour goes
// back to light grey after a line feed on a line where a code was used.
constexpr ReadingRules kWwiv = with(kTerminal, [](ReadingRules& rules) {
  rules.newlineReset = NewlineReset::atLineFeedAfterACode;
});
constexpr std::array kWwivReadings{
    HostReading{Dialect::wwiv, kWwiv},
    HostReading{Dialect::ansi, kTerminal},
};

// Talisman: its display files, as the hosts' notes list them: ANSI, ASCII
// and pipe codes, colours carried over a newline.
constexpr std::array kTalismanReadings{
    HostReading{Dialect::pipe, kTerminal},
    HostReading{Dialect::ansi, kTerminal},
};

// libansilove: src/loaders/pcboard.c. Bit 7 of @X a bright background; a
// lowercase hex digit fails the whole picture, another non-hex byte counts
// as 0 (black); a lone "@" is dropped; @X00 and @XFF are colours. DOS's
// wrap in the last column.
constexpr ReadingRules kLibansilove = with(ReadingRules{}, [](ReadingRules& rules) { rules.bit7 = Bit7::asTheFileSays; });
constexpr std::array kLibansiloveReadings{
    HostReading{Dialect::pcb, with(ReadingRules{},
                                   [](ReadingRules& rules) {
                                     rules.bit7 = Bit7::brightBackground;
                                     rules.hexCase = HexCase::lowerFailsPicture;
                                     rules.nonHexDigit = NonHexDigit::readAsZero;
                                     rules.loneAt = LoneAt::dropped;
                                     rules.saveAndRestoreCodes = false;
                                   })},
    HostReading{Dialect::ansi, kLibansilove},
};

const std::array kHosts{
    Host{"synchronet", "Synchronet: src/sbbs3/con_out.cpp, putmsg.cpp, prntfile.cpp; wiki.synchro.net custom:ctrl-a_codes",
         kSynchronetReadings, kSynchronet},
    Host{"mystic", "Mystic 1.10: mystic/bbs_io.pas; wiki.mysticbbs.com display_files, whats_new_112", kMysticReadings,
         kMystic},
    Host{"enigma", "ENiGMA½: core/art.js; docs/_docs/configuration/colour-codes.md; issues 146, 239, 48",
         kEnigmaReadings, kEnigma},
    Host{"wwiv", "WWIV: common/output.cpp, common/printfile.cpp; docs.wwivbbs.org \"Displaying Text\"", kWwivReadings,
         kTerminal},
    Host{"talisman", "Talisman: its display files (ANSI, ASCII, pipe codes)", kTalismanReadings, kTerminal},
    Host{"libansilove", "libansilove: src/loaders/pcboard.c", kLibansiloveReadings, kLibansilove},
};

}  // namespace

ReadingOfHost readingOf(const Host& host, Dialect dialect) {
  for (const HostReading& reading : host.readings) {
    if (reading.dialect == dialect) {
      return {dialect, reading.rules, true};
    }
  }
  return {Dialect::ansi, host.asText, false};
}

std::span<const Host> everyHost() { return kHosts; }

const Host* hostNamed(std::string_view name) {
  for (const Host& host : kHosts) {
    if (host.name == name) {
      return &host;
    }
  }
  return nullptr;
}

}  // namespace dialects
