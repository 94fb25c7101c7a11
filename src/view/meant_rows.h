#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "screen/caller_screen.h"

namespace view {

/// The rows that the file's own screen handed on while it read one chunk
/// of the file, numbered from `first`.
struct MeantRows {
  long long first;
  std::vector<ScreenRow> rows;
  long long end() const { return first + static_cast<long long>(rows.size()); }
};

/// The rows of the file's own screen that one host's screen has yet to be
/// held against, kept by the host's thread for as long as it needs them.
class MeantRowsHeld {
 public:
  void add(std::shared_ptr<const MeantRows> rows) {
    end_ = rows->end();
    held_.push_back(std::move(rows));
  }
  /// As far as the rows go.
  long long end() const { return end_; }
  /// Row `number`, which is held.
  const ScreenRow& row(long long number) const {
    auto held = held_.begin();
    while ((*held)->end() <= number) {
      ++held;
    }
    return (*held)->rows[static_cast<std::size_t>(number - (*held)->first)];
  }
  /// The rows before `number` are not asked for again.
  void forgetBefore(long long number) {
    while (!held_.empty() && held_.front()->end() <= number) {
      held_.pop_front();
    }
  }

 private:
  std::deque<std::shared_ptr<const MeantRows>> held_;
  long long end_ = 0;
};

}  // namespace view
