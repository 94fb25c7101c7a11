#include "view/round_workers.h"

#include <system_error>
#include <utility>

namespace view {

void RoundWorkers::start(std::size_t count, Job job) {
  wait();
  if (!startThreads(count)) {
    for (std::size_t each = 0; each < count; ++each) {
      job(each);
    }
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    job_ = std::move(job);
    finished_ = 0;
    ++round_;
  }
  started_.notify_all();
}

void RoundWorkers::wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [this] { return finished_ == workers_; });
}

// Threads up to `count`, each waiting for the next round; false where one
// cannot be started, and no threads are kept then.
bool RoundWorkers::startThreads(std::size_t count) {
  if (onCallersThread_) {
    return false;
  }
  try {
    while (threads_.size() < count) {
      const std::lock_guard lock(mutex_);
      threads_.emplace_back([this, job = threads_.size(), done = round_] { work(job, done); });
      ++workers_;
    }
  } catch (const std::system_error&) {
    stop();
    onCallersThread_ = true;
    return false;
  }
  return true;
}

void RoundWorkers::work(std::size_t job, long long done) {
  std::unique_lock lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || round_ > done; });
    if (stopping_) {
      return;
    }
    done = round_;
    lock.unlock();
    job_(job);
    lock.lock();
    if (++finished_ == workers_) {
      ended_.notify_one();
    }
  }
}

void RoundWorkers::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
  threads_.clear();
  const std::lock_guard lock(mutex_);
  workers_ = 0;
  finished_ = 0;
}

}  // namespace view
