#include "dos_screen/dos_cursor.h"

#include <algorithm>
#include <cstring>

#include "dos_screen/code_page_437.h"

namespace dos_screen {

namespace {

bool movesTheCursorOtherwise(std::uint8_t byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == kBackspace;
}

// Eight bytes are looked at together: none of them moves the cursor
// otherwise where none is below the carriage return's successor.
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::uint64_t kEachByteOne = 0x0101010101010101;
constexpr std::uint64_t kEachByteHighBit = 0x8080808080808080;
constexpr std::uint64_t kEachByteAfterCursorBytes = kEachByteOne * (kCarriageReturn + 1);
static_assert(kBackspace < kCarriageReturn && kLineFeed < kCarriageReturn);

bool someByteMayMoveTheCursor(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, kWordBytes);
  return ((word - kEachByteAfterCursorBytes) & ~word & kEachByteHighBit) != 0;
}

// How many bytes at the start of `bytes` only print.
std::size_t printingLength(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at >= kWordBytes && !someByteMayMoveTheCursor(bytes.data() + at)) {
      at += kWordBytes;
      continue;
    }
    // A byte of these may: they are looked at one by one.
    for (const std::size_t wordEnd = std::min(bytes.size(), at + kWordBytes); at < wordEnd; ++at) {
      if (movesTheCursorOtherwise(static_cast<std::uint8_t>(bytes[at]))) {
        return at;
      }
    }
  }
  return at;
}

}  // namespace

std::size_t DosCursor::printRun(std::string_view bytes) {
  // The last column's glyph also starts a new row: it is left to step().
  const auto room = static_cast<std::size_t>(std::max(width_ - 1 - column_, 0));
  const std::size_t printed = printingLength(bytes.substr(0, std::min(bytes.size(), room)));
  column_ += static_cast<int>(printed);
  return printed;
}

}  // namespace dos_screen
