#include "support/fifo_bulletin.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "support/checked_calls.h"

namespace testing_support {

namespace {

constexpr int kPatienceMilliseconds = 60000;
constexpr std::size_t kChunk = 4096;

}  // namespace

FifoBulletin::FifoBulletin(std::string path) : path_(std::move(path)) {
  makeFifo(path_);
  reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (reader_ < 0) {
    throw std::runtime_error("open " + path_ + ": " + std::strerror(errno));
  }
}

FifoBulletin::FifoBulletin(std::string path, Held held) : FifoBulletin(std::move(path)) {
  if (::fcntl(reader_, F_SETPIPE_SZ, static_cast<int>(held.pipeSize)) < 0) {
    throw std::runtime_error("F_SETPIPE_SZ " + path_ + ": " + std::strerror(errno));
  }
}

FifoBulletin::~FifoBulletin() { closeReader(); }

std::string FifoBulletin::readWaiting() const {
  std::string bytes;
  char chunk[kChunk];
  ssize_t got = 0;
  while ((got = ::read(reader_, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

void FifoBulletin::drain() const {
  while (true) {
    pollfd ready{reader_, POLLIN, 0};
    if (::poll(&ready, 1, kPatienceMilliseconds) <= 0) {
      throw std::runtime_error("the bulletin stopped coming");
    }
    char chunk[kChunk];
    const ssize_t got = ::read(reader_, chunk, sizeof chunk);
    if (got == 0) {
      return;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("read " + path_ + ": " + std::strerror(errno));
    }
  }
}

void FifoBulletin::closeReader() {
  if (reader_ >= 0) {
    ::close(reader_);
    reader_ = -1;
  }
}

}  // namespace testing_support
