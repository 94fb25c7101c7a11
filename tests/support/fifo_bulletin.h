#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

/// A FIFO as the bulletin, and its reading end, held by the test: a device
/// to the program, which hands over each write operation at its end. The
/// reader never blocks, so the FIFO has a reader from the start.
class FifoBulletin {
 public:
  /// A pipe size: the program's writes wait once that much is unread, so a
  /// run stays in its users phase until the test drains the FIFO.
  struct Held {
    std::size_t pipeSize;
  };

  explicit FifoBulletin(std::string path);
  FifoBulletin(std::string path, Held held);
  ~FifoBulletin();
  FifoBulletin(const FifoBulletin&) = delete;
  FifoBulletin& operator=(const FifoBulletin&) = delete;

  const std::string& path() const { return path_; }

  /// What the writer has handed over and the test has not yet read.
  std::string readWaiting() const;
  /// Reads until the program has closed its end; throws when the bytes stop
  /// coming for long (a generous bound, never a timed assertion).
  void drain() const;
  /// The reader goes away, as a viewer that quits does.
  void closeReader();

 private:
  std::string path_;
  int reader_ = -1;
};

}  // namespace testing_support
