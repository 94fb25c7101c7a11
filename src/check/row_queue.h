#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "screen/caller_screen.h"

namespace check {

/// The rows one screen has handed on that are not compared yet: a ring
/// that grows as needed, so that rows come and go without an allocation. Its
/// size is a power of two, so that a slot is found with a mask.
class RowQueue {
 public:
  using ScreenRow = view::ScreenRow;

  void push(const ScreenRow& row) {
    if (size_ == ring_.size()) {
      grow();
    }
    ring_[slot(size_)] = row;
    ++size_;
  }
  void pop() {
    head_ = slot(1);
    --size_;
  }
  const ScreenRow& front() const { return ring_[head_]; }
  /// The row `at` rows after the first one held.
  const ScreenRow& operator[](std::size_t at) const { return ring_[slot(at)]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  void grow() {
    std::vector<ScreenRow> ring(std::max<std::size_t>(ring_.size() * 2, kFirstRing));
    for (std::size_t at = 0; at < size_; ++at) {
      ring[at] = ring_[slot(at)];
    }
    ring_ = std::move(ring);
    head_ = 0;
  }

  // The slot of the row `at` rows after the first one held.
  std::size_t slot(std::size_t at) const { return (head_ + at) & (ring_.size() - 1); }

  static constexpr std::size_t kFirstRing = 64;
  std::vector<ScreenRow> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace check
