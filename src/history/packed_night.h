#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "history/user_numbers.h"

/// The newest night of a conference, kept packed in users.cnf's order, so
/// that the next night compares each record with it in the program and
/// sends only the records that changed through the database's statements.
/// It is kept in parts of a fixed number of records, each one row, read
/// and written one at a time: memory stays the same for any size of file.
///
/// A part holds its count of records, then each record's three figures
/// (little-endian, at fixed places), then each record's name, location and
/// user. A night that changes only figures leaves a part's size as it was,
/// and the database then writes only the pages whose bytes changed: those
/// of the figures, about a quarter of the part's bytes.
namespace history {

/// One record of the packed night, and the user it was found to be.
struct PackedRecord {
  UserNumbers numbers;
  std::int64_t user = 0;
};

inline constexpr std::size_t kRecordsPerPart = 1024;

/// A part's records in turn.
class PackedPartReader {
 public:
  explicit PackedPartReader(std::string_view part);
  /// The next record, its texts pointing into the part; none after the
  /// last, or where the bytes do not make a whole record.
  std::optional<PackedRecord> next();

 private:
  std::string_view part_;
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  std::size_t textsAt_ = 0;  // of the next record
};

/// A part as it is packed, a record at a time.
class PackedPartWriter {
 public:
  void add(const PackedRecord& record);
  bool empty() const { return count_ == 0; }
  /// The part's bytes, valid until the next add() or clear().
  std::string_view bytes();
  void clear();

 private:
  std::size_t count_ = 0;
  std::string figures_;
  std::string texts_;
  std::string whole_;
};

}  // namespace history
