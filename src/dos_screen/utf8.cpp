#include "dos_screen/utf8.h"

#include <array>
#include <cstdint>

namespace dos_screen {

namespace {

// The well-formed sequences that do not stand alone: for each range of
// lead bytes, the sequence's length, the lead's bits of the code point and
// the range of the second byte, which alone rules out overlong forms,
// surrogates and code points past U+10FFFF. Later bytes are 80 to BF.
struct LeadRange {
  std::uint8_t first;
  std::uint8_t last;
  std::size_t length;
  std::uint8_t valueBits;
  std::uint8_t secondLowest;
  std::uint8_t secondHighest;
};

constexpr std::uint8_t kContinuationLowest = 0x80;
constexpr std::uint8_t kContinuationHighest = 0xBF;
constexpr std::uint8_t kContinuationValueBits = 0x3F;
constexpr int kContinuationShift = 6;
constexpr std::uint8_t kLastAscii = 0x7F;

constexpr std::array<LeadRange, 8> kLeadRanges{{
    {0xC2, 0xDF, 2, 0x1F, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0x0F, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x0F, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x0F, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x0F, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x07, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x07, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x07, 0x80, 0x8F},
}};

constexpr Utf8Character kNotUtf8{std::nullopt, 1};

const LeadRange* leadRangeOf(std::uint8_t lead) {
  for (const LeadRange& range : kLeadRanges) {
    if (lead >= range.first && lead <= range.last) {
      return &range;
    }
  }
  return nullptr;
}

}  // namespace

Utf8Character firstCharacterOf(std::string_view utf8) {
  const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(utf8[at]); };
  const std::uint8_t lead = byteAt(0);
  if (lead <= kLastAscii) {
    return {lead, 1};
  }
  const LeadRange* const range = leadRangeOf(lead);
  if (range == nullptr || utf8.size() < range->length) {
    return kNotUtf8;
  }
  char32_t codePoint = lead & range->valueBits;
  for (std::size_t at = 1; at < range->length; ++at) {
    const std::uint8_t byte = byteAt(at);
    const std::uint8_t lowest = at == 1 ? range->secondLowest : kContinuationLowest;
    const std::uint8_t highest = at == 1 ? range->secondHighest : kContinuationHighest;
    if (byte < lowest || byte > highest) {
      return kNotUtf8;
    }
    codePoint = (codePoint << kContinuationShift) | (byte & kContinuationValueBits);
  }
  return {codePoint, range->length};
}

// The last lead byte among the bytes that a sequence cut short can leave,
// with fewer bytes after it than its sequence takes.
std::size_t lengthOfWholeCharacters(std::string_view utf8) {
  constexpr std::size_t kLongestSequence = 4;
  for (std::size_t back = 1; back < kLongestSequence && back <= utf8.size(); ++back) {
    const auto byte = static_cast<std::uint8_t>(utf8[utf8.size() - back]);
    if (byte < kContinuationLowest || byte > kContinuationHighest) {
      const LeadRange* const range = leadRangeOf(byte);
      return range != nullptr && range->length > back ? utf8.size() - back : utf8.size();
    }
  }
  return utf8.size();
}

}  // namespace dos_screen
