#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "dialects/dialect.h"
#include "dialects/reading_rules.h"

namespace dialects {

/// Whether a host reads a dialect's codes as its writer meant them.
enum class Support {
  native,        // as it comes
  onceTurnedOn,  // where the sysop turns them on
  notConverted,  // the files are taken, their codes shown as text
};

/// How a host reads one dialect.
struct HostReading {
  Dialect dialect;
  ReadingRules rules;
  Support support = Support::native;
  /// What the sysop must do first, as a host's line says it ("with @X codes
  /// turned on"); empty where it reads the dialect natively.
  std::string_view condition = {};
};

/// What a row of the host table is.
enum class Role {
  host,      // sends display files to the caller's terminal
  renderer,  // draws them itself (a picture)
  terminal,  // the caller's terminal, which draws what a host sends it
};

/// The columns of a caller's terminal, as of a caller's screen.
inline constexpr int kTerminalColumns = 80;

/// How a caller's terminal draws what a host sends it.
struct TerminalRules {
  /// A glyph in the last column moves the cursor on at once (SyncTERM),
  /// rather than when the next glyph comes (xterm).
  bool lastColumnWraps = false;
  /// ESC[?33h turns bit 7 into a bright background; without it bit 7 blinks.
  bool takesIce = false;
  /// The bytes sent are read as UTF-8, not as code page 437.
  bool utf8 = false;
  int columns = kTerminalColumns;
};

/// A host (or a renderer) that shows display files to callers: the
/// dialects it reads and how, with where that is stated; or a caller's
/// terminal, with its rules. Each is one row of one table of data; the
/// readers ask it and know no host by name.
struct Host {
  std::string_view name;    // as --host names it
  std::string_view source;  // where its readings are stated
  std::span<const HostReading> readings;
  /// How it shows a file in a dialect it does not read: the bytes go to the
  /// caller's terminal as they stand, and it reads them as ANSI.
  ReadingRules asText;
  /// The export that writes a file in its own codes (--format NAME).
  Dialect ownFormat;
  Role role = Role::host;
  TerminalRules terminal = {};  // of a terminal's row
};

/// The dialect and the rules a host reads a file in `dialect` with.
struct ReadingOfHost {
  Dialect readAs;
  ReadingRules rules;
  bool native;  // false: the host does not read the dialect, the bytes go out as text
  Support support = Support::native;
  std::string_view condition = {};
  /// The caller's terminal reads the bytes the host sends as UTF-8: a code
  /// page 437 byte past 127 shows as another character.
  bool decodesUtf8 = false;
  /// Whether it reads the dialect's codes, natively or once turned on.
  bool reads() const { return native && support != Support::notConverted; }
};
ReadingOfHost readingOf(const Host& host, Dialect dialect);
/// ... and as `terminal` draws what the host sends it: its wrap, its
/// bright backgrounds, its character set.
ReadingOfHost readingOf(const Host& host, Dialect dialect, const Host& terminal);

/// Every host and renderer, in the order a listing shows them.
std::span<const Host> everyHost();
const Host* hostNamed(std::string_view name);
/// Every caller's terminal the check knows (--client).
std::span<const Host> everyTerminal();
const Host* terminalNamed(std::string_view name);

}  // namespace dialects
