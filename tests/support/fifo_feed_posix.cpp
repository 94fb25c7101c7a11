#include "support/fifo_feed.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "support/checked_calls.h"

namespace testing_support {

namespace {

constexpr std::chrono::seconds kPatience{60};
constexpr std::chrono::microseconds kPause{100};

// Looks again after each pause until `done` holds; false when it has not
// within the patience.
template <class Done>
bool waitUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(kPause);
  }
  return true;
}

// The FIFO opened for writing once its reader has opened it (a FIFO
// without one is ENXIO), writes waiting; -1 if no reader came.
int openedOnceRead(const std::string& path) {
  int writer = -1;
  waitUntil([&] {
    writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    return writer >= 0 || errno != ENXIO;
  });
  if (writer >= 0) {
    ::fcntl(writer, F_SETFL, 0);
  }
  return writer;
}

bool allRead(int writer) {
  int unread = 0;
  return ::ioctl(writer, FIONREAD, &unread) == 0 && unread == 0;
}

bool writeWhole(int writer, std::string_view bytes) {
  for (;;) {
    const ssize_t written = ::write(writer, bytes.data(), bytes.size());
    if (written >= 0 || errno != EINTR) {
      return written == static_cast<ssize_t>(bytes.size());
    }
  }
}

}  // namespace

FifoFeed::FifoFeed(std::string path, std::string bytes, std::size_t writeSize) : path_(std::move(path)) {
  makeFifo(path_);
  writer_ = std::thread([this, bytes = std::move(bytes), writeSize] { feed(bytes, writeSize); });
}

FifoFeed::~FifoFeed() { writer_.join(); }

void FifoFeed::feed(const std::string& bytes, std::size_t writeSize) const {
  // A reader that goes away fails the write, which ends the feed, instead
  // of ending the test's process.
  sigset_t brokenPipe;
  ::sigemptyset(&brokenPipe);
  ::sigaddset(&brokenPipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
  const int writer = openedOnceRead(path_);
  if (writer < 0) {
    return;
  }
  const std::string_view all(bytes);
  for (std::size_t at = 0; at < all.size(); at += writeSize) {
    if (!writeWhole(writer, all.substr(at, writeSize)) || !waitUntil([&] { return allRead(writer); })) {
      break;
    }
  }
  ::close(writer);
}

}  // namespace testing_support
