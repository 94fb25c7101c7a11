#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace view {

/// The chunks that one thread publishes for several takers, each of which
/// takes every chunk in its order, at its own pace: a taker that is quick
/// on one chunk and slow on the next waits for no other. A chunk goes once
/// every taker is done with it, and the publisher waits while the slowest
/// taker is `ahead` chunks behind, so that memory stays flat.
template <class Chunk>
class ChunkFeed {
 public:
  ChunkFeed(std::size_t takers, long long ahead) : done_(takers, 0), ahead_(ahead) {}

  /// The next chunk, published once the slowest taker is near enough.
  void publish(std::unique_ptr<const Chunk> chunk) {
    {
      std::unique_lock lock(mutex_);
      progress_.wait(lock, [this] { return published() - slowest() < ahead_; });
      chunks_.push_back(std::move(chunk));
    }
    published_.notify_all();
  }

  /// Chunk `index`, once it is published; none once the feed has stopped.
  const Chunk* take(long long index) {
    std::unique_lock lock(mutex_);
    published_.wait(lock, [&] { return index < published() || stopped_; });
    return index < published() ? chunks_[static_cast<std::size_t>(index - first_)].get() : nullptr;
  }

  /// `taker` is done with the next of its chunks; a chunk every taker is
  /// done with goes.
  void done(std::size_t taker) {
    {
      const std::lock_guard lock(mutex_);
      ++done_[taker];
      for (const long long slowestDone = slowest(); first_ < slowestDone; ++first_) {
        chunks_.pop_front();
      }
    }
    progress_.notify_all();
  }

  /// Waits until every taker is done with every chunk published.
  void waitForTakers() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [this] { return slowest() == published(); });
  }

  /// The takers waiting for a chunk get none, and go.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    published_.notify_all();
  }

 private:
  long long published() const { return first_ + static_cast<long long>(chunks_.size()); }
  long long slowest() const { return done_.empty() ? published() : *std::ranges::min_element(done_); }

  std::mutex mutex_;
  std::condition_variable published_;
  std::condition_variable progress_;
  std::deque<std::unique_ptr<const Chunk>> chunks_;
  long long first_ = 0;         // the number of the first chunk held
  std::vector<long long> done_;  // per taker, the chunks it is done with
  long long ahead_;
  bool stopped_ = false;
};

}  // namespace view
