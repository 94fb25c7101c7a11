#include "dialects/hosts.h"

#include <algorithm>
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
    // Ctrl-A and ANSI natively; @X, Wildcat and pipe codes only where the
    // sysop turns them on (putmsg.cpp; wiki.synchro.net custom:colors).
    HostReading{Dialect::pcb, kSynchronet, Support::onceTurnedOn, "with @X codes turned on"},
    HostReading{Dialect::wildcat, kSynchronet, Support::onceTurnedOn, "with Wildcat codes turned on"},
    HostReading{Dialect::pipe,
                with(kSynchronet, [](ReadingRules& rules) { rules.newlineReset = NewlineReset::atEveryLineFeed; }),
                Support::onceTurnedOn, "with pipe codes turned on"},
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
    // art.js takes .pcb and .bbs files but does not convert their codes.
    HostReading{Dialect::pcb, kEnigmaUnconverted, Support::notConverted},
    HostReading{Dialect::wildcat, kEnigmaUnconverted, Support::notConverted},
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
         kSynchronetReadings, kSynchronet, Dialect::ctrlA},
    Host{"mystic", "Mystic 1.10: mystic/bbs_io.pas; wiki.mysticbbs.com display_files, whats_new_112", kMysticReadings,
         kMystic, Dialect::mystic},
    // .utf8ans is the art ENiGMA½ prefers for a UTF-8 terminal (art.js).
    Host{"enigma", "ENiGMA½: core/art.js; docs/_docs/configuration/colour-codes.md; issues 146, 239, 48",
         kEnigmaReadings, kEnigma, Dialect::ansiUtf8},
    Host{"wwiv", "WWIV: common/output.cpp, common/printfile.cpp; docs.wwivbbs.org \"Displaying Text\"", kWwivReadings,
         kTerminal, Dialect::wwiv},
    Host{"talisman", "Talisman: its display files (ANSI, ASCII, pipe codes)", kTalismanReadings, kTerminal,
         Dialect::pipe},
    Host{"libansilove", "libansilove: src/loaders/pcboard.c", kLibansiloveReadings, kLibansilove, Dialect::ansi,
         Role::renderer},
    // Callers' terminals, after the hosts. Each draws what a host sends it;
    // its export is the one it shows right.
    Host{"syncterm", "SyncTERM: src/conio/cterm.adoc", {}, kTerminal, Dialect::ansi, Role::terminal,
         TerminalRules{.lastColumnWraps = true, .takesIce = true}},
    // "unhandled" for ESC[?33h; a code page 437 font by default.
    Host{"ftelnet", "fTelnet: source/crt/Crt.ts, source/crt/Ansi.ts", {}, kTerminal, Dialect::ansi, Role::terminal,
         TerminalRules{.lastColumnWraps = true}},
    // xterm, PuTTY, VTE, Windows Terminal: the cursor held at column 80
    // until the next glyph; bit 7 blinks, or shows nothing.
    Host{"xterm", "xterm-like terminals; EtherTerm issue 52, libansilove issue 27 (the probe ESC[79C#ESC[73CX)", {},
         kTerminal, Dialect::ansi, Role::terminal, TerminalRules{}},
    Host{"utf8", "xterm-like terminals in UTF-8; ENiGMA½ issues 239 and 488; icy_tools README", {}, kTerminal,
         Dialect::ansiUtf8, Role::terminal, TerminalRules{.utf8 = true}},
};

// The hosts and renderers come first in the table, the terminals last.
const auto kFirstTerminal = std::ranges::find(kHosts, Role::terminal, &Host::role);

// Pipe and Mystic's pipe are one family of codes, served by one extension
// (.asc): a host that reads one reads a file in the other with its own
// rules.
bool sameFamily(Dialect a, Dialect b) {
  const auto isPipe = [](Dialect dialect) { return dialect == Dialect::pipe || dialect == Dialect::mystic; };
  return a == b || (isPipe(a) && isPipe(b));
}

}  // namespace

ReadingOfHost readingOf(const Host& host, Dialect dialect) {
  const auto readingOfKind = [&](auto matches) -> const HostReading* {
    const auto found = std::ranges::find_if(host.readings, matches);
    return found != host.readings.end() ? &*found : nullptr;
  };
  const HostReading* reading = readingOfKind([&](const HostReading& own) { return own.dialect == dialect; });
  if (!reading) {
    reading = readingOfKind([&](const HostReading& own) { return sameFamily(own.dialect, dialect); });
  }
  if (!reading) {
    return {Dialect::ansi, host.asText, false};
  }
  return {reading->dialect, reading->rules, true, reading->support, reading->condition};
}

ReadingOfHost readingOf(const Host& host, Dialect dialect, const Host& terminal) {
  ReadingOfHost reading = readingOf(host, dialect);
  reading.rules.lastColumnWraps = terminal.terminal.lastColumnWraps;
  if (!terminal.terminal.takesIce) {
    reading.rules.bit7 = Bit7::blink;
  }
  // The bytes go out as they stand: UTF-8 text shows right on a UTF-8
  // terminal only, and on another as the code page 437 glyphs of its bytes.
  if (reading.readAs == Dialect::ansiUtf8 && !terminal.terminal.utf8) {
    reading.readAs = Dialect::ansi;
  }
  reading.decodesUtf8 = terminal.terminal.utf8 && reading.readAs != Dialect::ansiUtf8;
  return reading;
}

namespace {

const Host* rowNamed(std::span<const Host> rows, std::string_view name) {
  const auto found = std::ranges::find(rows, name, &Host::name);
  return found != rows.end() ? &*found : nullptr;
}

}  // namespace

std::span<const Host> everyHost() { return {kHosts.begin(), kFirstTerminal}; }

const Host* hostNamed(std::string_view name) { return rowNamed(everyHost(), name); }

std::span<const Host> everyTerminal() { return {kFirstTerminal, kHosts.end()}; }

const Host* terminalNamed(std::string_view name) { return rowNamed(everyTerminal(), name); }

}  // namespace dialects
