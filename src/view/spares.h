#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace view {

/// Containers (strings, vectors) that their last user is done with, kept
/// to be filled again, from any thread: where memory of the same size
/// comes and goes over and over, on several threads, an allocator given it
/// back in another order than it gave it out may grow with the input.
template <class Held>
class Spares {
 public:
  /// Each new one with room for `size` (elements) from the start.
  explicit Spares(std::size_t size) : size_(size) {}
  /// An empty one: a spare where there is one, else a new one.
  Held take() {
    const std::lock_guard lock(mutex_);
    if (spares_.empty()) {
      Held held;
      held.reserve(size_);
      return held;
    }
    Held held = std::move(spares_.back());
    spares_.pop_back();
    held.clear();
    return held;
  }
  /// One to be taken again.
  void giveBack(Held held) {
    const std::lock_guard lock(mutex_);
    spares_.push_back(std::move(held));
  }

 private:
  std::size_t size_;
  std::mutex mutex_;
  std::vector<Held> spares_;
};

}  // namespace view
