/*
 * Answers what kind of terminal a stream goes to and hands it bytes, by system calls on its
 * descriptor with no buffer between.
 */
#include "platform/standard_streams.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int kDefaultWidth = 80;

int descriptorOf(StandardStream stream) {
  return stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

bool isTerminal(StandardStream stream) { return ::isatty(descriptorOf(stream)) == 1; }

int terminalWidth(StandardStream stream) {
  winsize size{};
  // A terminal may answer with 0 columns, which counts as no answer.
  if (::ioctl(descriptorOf(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultWidth;
}

void writeAll(StandardStream stream, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(descriptorOf(stream), bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return;
    }
    // A write may take only part: with 4 of 10 bytes put, the last 6 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

}  // namespace platform
