#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/files.h"

/// The bulletin file and its 128-byte buffer. Bytes go in exactly as
/// written. A disk file receives them in blocks of exactly 128 bytes as the
/// buffer fills, and the rest at the close; a device (the console, a printer
/// port, a pipe) also receives each write operation's bytes at its end.
class Bulletin {
 public:
  static constexpr std::size_t kBufferSize = 128;

  Bulletin() = default;

  /// Creates the file, or empties an existing one; refuses any of `keep`.
  platform::ErrorNumber create(std::string_view name, std::initializer_list<const platform::File*> keep);

  /// One write operation: appends the items in order. The first failed
  /// hand-over ends it, and its error number is the result.
  platform::ErrorNumber write(std::initializer_list<std::string_view> items);

  /// `count` write operations of the byte alone, as fill spaces and
  /// backspaces go out: the same hand-overs as that many calls of write,
  /// without the cost of as many calls on a disk file.
  platform::ErrorNumber writeEach(char byte, std::size_t count);

  /// Hands over what the buffer still holds and closes the file. Adds
  /// nothing: no end-of-file byte, no line end.
  platform::ErrorNumber close();

 private:
  platform::ErrorNumber append(std::string_view bytes);
  platform::ErrorNumber appendRepeated(char byte, std::size_t count);
  /// Counts bytes just put into the buffer; hands a full buffer over.
  platform::ErrorNumber added(std::size_t count);
  platform::ErrorNumber handOver();

  platform::File file_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t count_ = 0;
};
