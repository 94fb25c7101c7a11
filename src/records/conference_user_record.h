#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

/// One 500-byte record of users.cnf, as the host writes it: integers are
/// little-endian, texts are length-prefixed. Only five fields are the
/// program's; every other byte is the host's and is never looked at.
class ConferenceUserRecord {
 public:
  static constexpr std::size_t kSize = 500;
  static constexpr std::size_t kNameOffset = 0;
  static constexpr std::size_t kLocationOffset = 31;
  static constexpr std::size_t kPostedOffset = 99;
  static constexpr std::size_t kMonthUploadKOffset = 123;
  static constexpr std::size_t kMonthFilesOffset = 127;

  /// The record's bytes, for a read to fill.
  std::span<std::byte> bytes() { return std::as_writable_bytes(std::span(bytes_)); }

  /// A length byte and exactly that many characters after it, whatever the
  /// length byte holds: a name longer than its field runs on into the
  /// location's bytes. Both always end inside the record.
  std::string_view name() const { return countedStringAt(kNameOffset); }
  std::string_view location() const { return countedStringAt(kLocationOffset); }

  std::int32_t posted() const { return int32At(kPostedOffset); }
  std::int32_t monthUploadK() const { return int32At(kMonthUploadKOffset); }
  std::int32_t monthFiles() const { return int32At(kMonthFilesOffset); }

 private:
  std::string_view countedStringAt(std::size_t offset) const {
    const auto length = static_cast<unsigned char>(bytes_[offset]);
    return {bytes_.data() + offset + 1, length};
  }

  std::int32_t int32At(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
      value = (value << 8) | static_cast<unsigned char>(bytes_[offset + i]);
    }
    return static_cast<std::int32_t>(value);
  }

  std::array<char, kSize> bytes_{};
};
