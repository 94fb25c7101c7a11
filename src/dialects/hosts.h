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

/// A host (or a renderer) that shows display files to callers: the
/// dialects it reads and how, with where that is stated. Each host is one
/// table of data; the readers ask it and know no host by name.
struct Host {
  std::string_view name;    // as --host names it
  std::string_view source;  // where its readings are stated
  std::span<const HostReading> readings;
  /// How it shows a file in a dialect it does not read: the bytes go to the
  /// caller's terminal as they stand, and it reads them as ANSI.
  ReadingRules asText;
  /// The export that writes a file in its own codes (--format NAME).
  Dialect ownFormat;
};

/// The dialect and the rules a host reads a file in `dialect` with.
struct ReadingOfHost {
  Dialect readAs;
  ReadingRules rules;
  bool native;  // false: the host does not read the dialect, the bytes go out as text
  Support support = Support::native;
  std::string_view condition = {};
  /// Whether it reads the dialect's codes, natively or once turned on.
  bool reads() const { return native && support != Support::notConverted; }
};
ReadingOfHost readingOf(const Host& host, Dialect dialect);

/// Every host, in the order a listing shows them.
std::span<const Host> everyHost();
const Host* hostNamed(std::string_view name);

}  // namespace dialects
