#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace view {

/// One thread for each job, kept for as long as the workers are, each
/// running its job once a round: a thread of its own keeps each job's
/// memory in one place, round after round. A round may have more jobs than
/// the one before, never fewer. Where a thread cannot be started, the
/// rounds run on the caller's thread instead.
class RoundWorkers {
 public:
  using Job = std::function<void(std::size_t)>;

  RoundWorkers() = default;
  ~RoundWorkers() { stop(); }
  RoundWorkers(const RoundWorkers&) = delete;
  RoundWorkers& operator=(const RoundWorkers&) = delete;

  /// Starts a round of `job` for each of `count` jobs, after the last round
  /// has ended.
  void start(std::size_t count, Job job);
  /// Waits for the round to end.
  void wait();

 private:
  bool startThreads(std::size_t count);
  void work(std::size_t job, long long done);
  void stop();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable ended_;
  Job job_;
  long long round_ = 0;
  std::size_t workers_ = 0;   // the threads started
  std::size_t finished_ = 0;  // of them, those done with the round
  bool stopping_ = false;
  bool onCallersThread_ = false;
};

}  // namespace view
