#pragma once

#include <cstddef>
#include <string>
#include <thread>

namespace testing_support {

/// A FIFO that a thread of the test feeds with bytes a few at a time, as a
/// program at the other end of a pipe would hand them over. Each write is
/// read before the next is made, so that each of the reader's reads takes
/// the bytes of one write, never more. The FIFO ends once every byte is
/// read; a reader that never comes, or goes away, ends the feed after a
/// generous while (never a timed assertion).
class FifoFeed {
 public:
  /// `writeSize` is at most the system's PIPE_BUF (4096 on Linux), which a
  /// FIFO takes whole or not at all.
  FifoFeed(std::string path, std::string bytes, std::size_t writeSize);
  ~FifoFeed();
  FifoFeed(const FifoFeed&) = delete;
  FifoFeed& operator=(const FifoFeed&) = delete;

  const std::string& path() const { return path_; }

 private:
  void feed(const std::string& bytes, std::size_t writeSize) const;

  std::string path_;
  std::thread writer_;
};

}  // namespace testing_support
