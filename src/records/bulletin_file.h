#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/files.h"

/// Where a bulletin's blocks go when it has no file of its own: a
/// program's output, say, that takes the place of an old one only once
/// complete.
class BulletinDestination {
 public:
  /// Hands every byte over; the result is the DOS error number.
  virtual platform::ErrorNumber write(std::span<const char> bytes) = 0;
  /// Throws away what was handed over, for a run that stops before the end.
  virtual void abandon() = 0;

 protected:
  ~BulletinDestination() = default;
};

/// The bulletin file and its 128-byte buffer. Bytes go in exactly as
/// written. A disk file receives them in blocks of exactly 128 bytes as the
/// buffer fills, and the rest at the close; a device (the console, a printer
/// port, a pipe) also receives each write operation's bytes at its end.
class Bulletin {
 public:
  static constexpr std::size_t kBufferSize = 128;

  Bulletin() = default;
  /// Writes to a destination of the caller's, which it does not own; the
  /// destination takes the blocks only, as a disk file does.
  explicit Bulletin(BulletinDestination& destination) : destination_(&destination) {}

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

  /// Hands over what the buffer still holds, to the destination; the
  /// destination's owner completes it.
  platform::ErrorNumber finish();

  /// A run that stops: a destination throws away what it was given; the
  /// bulletin's own file keeps the bytes handed over.
  void abandon();

 private:
  platform::ErrorNumber append(std::string_view bytes);
  platform::ErrorNumber appendRepeated(char byte, std::size_t count);
  /// Counts bytes just put into the buffer; hands a full buffer over.
  platform::ErrorNumber added(std::size_t count);
  platform::ErrorNumber handOver();
  bool isDevice() const { return destination_ == nullptr && file_.isDevice(); }

  platform::File file_;
  BulletinDestination* destination_ = nullptr;  // none: file_
  std::array<char, kBufferSize> buffer_{};
  std::size_t count_ = 0;
};
