#include "dialects/dialect_table.h"

#include <array>
#include <cstddef>

#include "dialects/dialect_writing.h"
#include "dialects/scanner.h"

namespace dialects {

namespace {

using namespace std::string_view_literals;

constexpr std::array kPcbEndings{".pcb"sv, ".bbs"sv};
constexpr std::array kWildcatEndings{".bbs"sv};
constexpr std::array kCtrlAEndings{".asc"sv, ".msg"sv};
constexpr std::array kPipeEndings{".asc"sv};
constexpr std::array kWwivEndings{".msg"sv};
constexpr std::array kAvatarEndings{".avt"sv};
constexpr std::array kAnsiEndings{".ans"sv};

// ANSI (ECMA-48 8.3.29, 8.3.21): ESC[2J clears, but not every terminal
// homes after it.
constexpr std::string_view kAnsiClearing = "\x1b[2J\x1b[H";

// One entry per dialect, in the order the command line lists them, the
// source of each rule beside it. Byte 26 ends the text only on some
// readers: Synchronet shows it where no SAUCE record follows (putmsg.cpp),
// Mystic 1.10 always (bbs_io.pas), so a text without a SAUCE record ends
// where the file does, or at Ctrl-A's own end.
constexpr std::array kTable{
    // PCBoard and its family (the 15.31 manual): bit 7 blinks, hex is
    // uppercase, "@X00" and "@XFF" keep and take back the attribute, byte
    // 26 ends the text; @CLS@ clears and homes.
    DialectEntry{
        .dialect = Dialect::pcb,
        .name = "pcb",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kPcbEndings,
        .detectionRank = 4,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsAtCodes,
        .definition = {},
        .scanner = detail::atCodeScanner,
        .movesTheCursor = false,
        .writer = {.writeColour = detail::writeAtColour,
                   .nearest = detail::nearestAtAttribute,
                   .lookAlikes = detail::kCtrlALookAlikes,
                   .clearing = "@CLS@"},
    },
    DialectEntry{
        .dialect = Dialect::wildcat,
        .name = "wildcat",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kWildcatEndings,
        .detectionRank = 5,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsWildcatCodes,
        .definition = {},
        .scanner = detail::atCodeScanner,
        .movesTheCursor = false,
        .writer = {.writeColour = detail::writeWildcatColour,
                   .lookAlikes = detail::kCtrlALookAlikes,
                   .clearing = "@CLS@"},
    },
    // Synchronet: "I" blinks, "E" brightens the background, the file says
    // which; ^AL clears, ^A' homes, ^AZ ends the text (con_out.cpp); byte
    // 26 after it for the other readers of Ctrl-A, which stop there.
    DialectEntry{
        .dialect = Dialect::ctrlA,
        .name = "ctrla",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kCtrlAEndings,
        .detectionRank = 3,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsCtrlACodes,
        .definition = {.bit7 = Bit7::asTheFileSays},
        .scanner = detail::ctrlAScanner,
        .movesTheCursor = true,
        .writer = {.writeColour = detail::writeCtrlAColour,
                   .lookAlikes = detail::kCtrlALookAlikes,
                   .codesChangeParts = true,
                   .clearing = "\x01L\x01'",
                   .end = "\x01Z\x1a"},
    },
    // Pipe codes: the colour goes back to light grey at every newline, as
    // the host that reads pipe, heart and Celerity codes does (Synchronet's
    // putmsg.cpp).
    DialectEntry{
        .dialect = Dialect::pipe,
        .name = "pipe",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kPipeEndings,
        .detectionRank = 6,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsPipeCodes,
        .definition = {.newlineReset = NewlineReset::atEveryLineFeed},
        .scanner = detail::pipeCodeScanner,
        .movesTheCursor = false,
        .writer = {.writeColour = detail::writePipeColour,
                   .lookAlikes = detail::kCtrlALookAlikes,
                   .codesChangeParts = true,
                   .changesFromTheBackgroundAlone = true},
    },
    // Mystic 1.10 (bbs_io.pas): |00-|23, its own codes, |CL clears.
    DialectEntry{
        .dialect = Dialect::mystic,
        .name = "mystic",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kPipeEndings,
        .detectionRank = 7,
        .detectedWithoutExtension = false,
        .holdsCodes = detail::holdsPipeCodes,
        .definition = {.highestPipe = 23, .ownPipeCodes = true},
        .scanner = detail::pipeCodeScanner,
        .movesTheCursor = false,
        .writer = {.writeColour = detail::writePipeColour,
                   .nearest = detail::nearestMysticAttribute,
                   .codesChangeParts = true,
                   .changesFromTheBackgroundAlone = true,
                   .clearing = "|CL"},
    },
    // WWIV (output.cpp): colours reset after LF on a line with a code.
    DialectEntry{
        .dialect = Dialect::wwiv,
        .name = "wwiv",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kWwivEndings,
        .detectionRank = 8,
        .detectedWithoutExtension = false,
        .holdsCodes = detail::holdsWwivCodes,
        .definition = {.newlineReset = NewlineReset::atLineFeedAfterACode},
        .scanner = detail::pipeCodeScanner,
        .movesTheCursor = false,
        .writer = {.writeColour = detail::writePipeColour,
                   .lookAlikes = detail::kWwivLookAlikes,
                   .codesChangeParts = true,
                   .changesFromTheBackgroundAlone = true},
    },
    // FSC-0025: ^L clears (and sets attribute 3, or 7 in one editor), ^V^H
    // row column homes, ^V^G blanks to the row's end.
    DialectEntry{
        .dialect = Dialect::avatar,
        .name = "avatar",
        .exportedInItsCodes = true,
        .exportWords = "",
        .extensions = kAvatarEndings,
        .detectionRank = 2,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsAvatarCodes,
        .definition = {},
        .scanner = detail::avatarScanner,
        .movesTheCursor = true,
        .writer = {.writeColour = detail::writeAvatarColour,
                   .nearest = detail::nearestAvatarAttribute,
                   .lookAlikes = detail::kAvatarLookAlikes,
                   .codesChangeParts = true,
                   .clearing = "\x0c\x16\x08\x01\x01",
                   .clearingSetsAColour = true,
                   .blankToRowEnd = "\x16\x07"},
    },
    // ANSI: bit 7 blinks unless iCE colours are turned on; byte 26 ends
    // the art before its SAUCE record.
    DialectEntry{
        .dialect = Dialect::ansi,
        .name = "ansi",
        .exportedInItsCodes = false,
        .exportWords = "",
        .extensions = kAnsiEndings,
        .detectionRank = 1,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsAnsiCodes,
        .definition = {.bit7 = Bit7::asTheFileSays},
        .scanner = detail::ansiScanner,
        .movesTheCursor = true,
        .writer = {.writeColour = detail::writeAnsiColour,
                   .clearing = kAnsiClearing,
                   .blankToRowEnd = kAnsiBlankToRowEnd,
                   .end = "\x1a"},
    },
    // A UTF-8 terminal shows byte 26 as a sign of error. Tried before ANSI
    // in code page 437, which its bytes would be read as otherwise.
    DialectEntry{
        .dialect = Dialect::ansiUtf8,
        .name = "ansi-utf8",
        .exportedInItsCodes = true,
        .exportWords = "UTF-8 text for UTF-8 terminals",
        .extensions = kAnsiEndings,
        .detectionRank = 0,
        .detectedWithoutExtension = true,
        .holdsCodes = detail::holdsAnsiUtf8Codes,
        .definition = {.bit7 = Bit7::asTheFileSays},
        .scanner = detail::ansiScanner,
        .movesTheCursor = true,
        .writer = {.writeColour = detail::writeAnsiColour,
                   .clearing = kAnsiClearing,
                   .blankToRowEnd = kAnsiBlankToRowEnd,
                   .utf8 = true},
    },
};

// The table is looked up by the dialect's place in it.
constexpr bool eachEntryInItsPlace() {
  for (std::size_t at = 0; at < kTable.size(); ++at) {
    if (static_cast<std::size_t>(kTable[at].dialect) != at) {
      return false;
    }
  }
  return true;
}
static_assert(eachEntryInItsPlace(), "each dialect's entry stands at its enumerator's place");

constexpr std::array kEveryDialect = [] {
  std::array<Dialect, kTable.size()> dialects{};
  for (std::size_t at = 0; at < kTable.size(); ++at) {
    dialects[at] = kTable[at].dialect;
  }
  return dialects;
}();

}  // namespace

std::span<const DialectEntry> dialectTable() { return kTable; }

const DialectEntry& entryOf(Dialect dialect) { return kTable[static_cast<std::size_t>(dialect)]; }

std::span<const Dialect> everyDialect() { return kEveryDialect; }

std::string_view nameOf(Dialect dialect) { return entryOf(dialect).name; }

std::optional<Dialect> dialectNamed(std::string_view name) {
  for (const DialectEntry& entry : kTable) {
    if (entry.name == name) {
      return entry.dialect;
    }
  }
  return std::nullopt;
}

std::string listedNames(std::span<const std::string_view> names) {
  std::string listed;
  for (std::size_t at = 0; at < names.size(); ++at) {
    if (at > 0) {
      listed += at + 1 == names.size() ? " or " : ", ";
    }
    listed += names[at];
  }
  return listed;
}

}  // namespace dialects
