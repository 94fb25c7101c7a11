#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"
#include "platform/stream_files.h"

/// The bulletin file and its 128-byte buffer. Bytes go in exactly as
/// written. A disk file receives them in blocks of exactly 128 bytes as the
/// buffer fills, and the rest at the close; a device (the console, a printer
/// port, a pipe) also receives each write operation's bytes at its end.
class Bulletin {
 public:
  static constexpr std::size_t kBufferSize = 128;

  Bulletin() = default;
  /// Writes to an output of the caller's, which it does not own: a
  /// program's output that takes the place of an old one only once
  /// complete. The output takes the blocks only, as a disk file does.
  explicit Bulletin(platform::OutputFile& output) : output_(&output) {}

  /// Creates the file, or empties an existing one; refuses any of `keep`.
  platform::Result<void> create(std::string_view name, std::initializer_list<const platform::File*> keep);

  /// One write operation: appends the items in order. The first failed
  /// hand-over ends it, and its failure is the result.
  platform::Result<void> write(std::initializer_list<std::string_view> items);

  /// `count` write operations of the byte alone, as fill spaces and
  /// backspaces go out: the same hand-overs as that many calls of write,
  /// without the cost of as many calls on a disk file.
  platform::Result<void> writeEach(char byte, std::size_t count);

  /// Hands over what the buffer still holds and closes the file. Adds
  /// nothing: no end-of-file byte, no line end.
  platform::Result<void> close();

  /// Hands over what the buffer still holds, to the output; the output's
  /// owner completes it.
  platform::Result<void> finish();

  /// A run that stops: an output throws away what it was given; the
  /// bulletin's own file keeps the bytes handed over.
  void abandon();

 private:
  platform::Result<void> append(std::string_view bytes);
  platform::Result<void> appendRepeated(char byte, std::size_t count);
  /// Counts bytes just put into the buffer; hands a full buffer over.
  platform::Result<void> added(std::size_t count);
  platform::Result<void> handOver();
  bool isDevice() const { return output_ == nullptr && file_.isDevice(); }

  platform::File file_;
  platform::OutputFile* output_ = nullptr;  // none: file_
  std::array<char, kBufferSize> buffer_{};
  std::size_t count_ = 0;
};
