#include "dos_screen/dos_cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dos_screen/code_page_437.h"

namespace dos_screen {

namespace {

// Eight bytes are looked at together: first whether any is below the
// carriage return's successor (cheap: in most text only near a line end),
// then which of them is a byte that moves the cursor otherwise.
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kEachByteOne = 0x0101010101010101;
constexpr std::uint64_t kEachByteHighBit = 0x8080808080808080;
constexpr std::uint64_t kEachByteLowBits = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kEachByteAfterCursorBytes = kEachByteOne * (kCarriageReturn + 1);
static_assert(kBackspace < kCarriageReturn && kLineFeed < kCarriageReturn);

std::uint64_t wordAt(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, kWordBytes);
  return word;
}

bool someByteIsBelowTheCursorBytesEnd(std::uint64_t word) {
  return ((word - kEachByteAfterCursorBytes) & ~word & kEachByteHighBit) != 0;
}

// The high bit of each byte of the word that is zero, and of no other.
std::uint64_t zeroBytes(std::uint64_t word) {
  return ~(((word & kEachByteLowBits) + kEachByteLowBits) | word | kEachByteLowBits);
}

std::uint64_t cursorBytes(std::uint64_t word) {
  return zeroBytes(word ^ (kEachByteOne * kCarriageReturn)) | zeroBytes(word ^ (kEachByteOne * kLineFeed)) |
         zeroBytes(word ^ (kEachByteOne * kBackspace));
}

// Which byte of the word, in the order of memory, is the first one marked.
std::size_t firstMarkedByte(std::uint64_t marks) {
  constexpr int kByteBits = 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks) / kByteBits);
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks) / kByteBits);
  }
}

// How many bytes at the start of `bytes` only print.
std::size_t printingLength(std::string_view bytes) {
  std::size_t at = 0;
  for (; bytes.size() - at >= kWordBytes; at += kWordBytes) {
    const std::uint64_t word = wordAt(bytes.data() + at);
    if (someByteIsBelowTheCursorBytesEnd(word)) {
      if (const std::uint64_t marks = cursorBytes(word)) {
        return at + firstMarkedByte(marks);
      }
    }
  }
  while (at < bytes.size() && !DosCursor::movesTheCursorOtherwise(static_cast<std::uint8_t>(bytes[at]))) {
    ++at;
  }
  return at;
}

}  // namespace

std::size_t DosCursor::glyphRun(std::string_view bytes) {
  // The last column's glyph also starts a new row: it is left to step().
  const auto room = static_cast<std::size_t>(std::max(width_ - 1 - column_, 0));
  const std::size_t printed = printingLength(bytes.substr(0, std::min(bytes.size(), room)));
  column_ += static_cast<int>(printed);
  return printed;
}

}  // namespace dos_screen
