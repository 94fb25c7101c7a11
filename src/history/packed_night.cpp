#include "history/packed_night.h"

namespace history {

namespace {

constexpr std::size_t kCountSize = 2;
constexpr std::size_t kFiguresSize = 3 * sizeof(std::int32_t);

template <class Integer>
void appendLittleEndian(std::string& bytes, Integer value) {
  auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t at = 0; at < sizeof(Integer); ++at) {
    bytes += static_cast<char>(bits & 0xFF);
    bits >>= 8;
  }
}

template <class Integer>
Integer littleEndianAt(std::string_view bytes, std::size_t at) {
  std::uint64_t bits = 0;
  for (std::size_t byte = sizeof(Integer); byte-- > 0;) {
    bits = (bits << 8) | static_cast<unsigned char>(bytes[at + byte]);
  }
  return static_cast<Integer>(bits);
}

void appendCounted(std::string& bytes, std::string_view text) {
  // A record's texts come from a length byte of users.cnf.
  const std::string_view kept = text.substr(0, 0xFF);
  bytes += static_cast<char>(static_cast<unsigned char>(kept.size()));
  bytes.append(kept);
}

// The text at `at`, with `at` moved past it; none where the part is too short.
std::optional<std::string_view> countedAt(std::string_view part, std::size_t& at) {
  if (at >= part.size() || part.size() - at - 1 < static_cast<unsigned char>(part[at])) {
    return std::nullopt;
  }
  const std::size_t length = static_cast<unsigned char>(part[at]);
  const std::string_view text = part.substr(at + 1, length);
  at += 1 + length;
  return text;
}

}  // namespace

PackedPartReader::PackedPartReader(std::string_view part) : part_(part) {
  if (part_.size() >= kCountSize) {
    count_ = littleEndianAt<std::uint16_t>(part_, 0);
  }
  textsAt_ = kCountSize + count_ * kFiguresSize;
}

std::optional<PackedRecord> PackedPartReader::next() {
  if (index_ >= count_ || textsAt_ > part_.size()) {
    return std::nullopt;
  }
  std::size_t at = textsAt_;
  const std::optional<std::string_view> name = countedAt(part_, at);
  const std::optional<std::string_view> location = name ? countedAt(part_, at) : std::nullopt;
  if (!location || part_.size() - at < sizeof(std::int64_t)) {
    return std::nullopt;
  }
  const std::size_t figuresAt = kCountSize + index_ * kFiguresSize;
  PackedRecord record{{*name, *location, littleEndianAt<std::int32_t>(part_, figuresAt),
                       littleEndianAt<std::int32_t>(part_, figuresAt + 4),
                       littleEndianAt<std::int32_t>(part_, figuresAt + 8)},
                      littleEndianAt<std::int64_t>(part_, at)};
  textsAt_ = at + sizeof(std::int64_t);
  ++index_;
  return record;
}

void PackedPartWriter::add(const PackedRecord& record) {
  ++count_;
  appendLittleEndian(figures_, record.numbers.posted);
  appendLittleEndian(figures_, record.numbers.files);
  appendLittleEndian(figures_, record.numbers.uploadK);
  appendCounted(texts_, record.numbers.name);
  appendCounted(texts_, record.numbers.location);
  appendLittleEndian(texts_, record.user);
}

std::string_view PackedPartWriter::bytes() {
  whole_.clear();
  appendLittleEndian(whole_, static_cast<std::uint16_t>(count_));
  whole_ += figures_;
  whole_ += texts_;
  return whole_;
}

void PackedPartWriter::clear() {
  count_ = 0;
  figures_.clear();
  texts_.clear();
}

}  // namespace history
