#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/host_files.h"
#include "platform/posix/error_numbers.h"
#include "platform/standard_streams.h"

namespace platform {

namespace {

constexpr std::array kStandardDescriptors{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
constexpr const char* kNullDevice = "/dev/null";

bool isClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

// Opens the null device, with the flags that `flagsFor` gives a standard
// descriptor, on each one that is closed.
template <class FlagsFor>
Result<void> fillClosedStandardStreams(FlagsFor flagsFor) {
  for (const int descriptor : kStandardDescriptors) {
    if (!isClosed(descriptor)) {
      continue;
    }
    // The lowest free descriptor, so this one: those below it are open.
    if (::open(kNullDevice, flagsFor(descriptor) | O_NOCTTY) < 0) {
      return posix::failureOf(errno, posix::FileOperation::open);
    }
  }
  return {};
}

}  // namespace

std::span<char* const> commandLineWords(int argc, char** argv) {
  if (argc < 1) {
    return {};
  }
  return {argv + 1, argv + argc};
}

std::vector<std::string> programArguments(int argc, char** argv) {
  const std::span<char* const> words = commandLineWords(argc, argv);
  return {words.begin(), words.end()};
}

void host::takeTypedWords(std::span<char* const> words, WordTaker& taker) {
  for (const char* word : words) {
    taker.take(word);
  }
}

// The shell's words are the bytes that quellox takes too.
std::string dosTextOf(std::string_view argument) { return std::string(argument); }

// The signal's own action ends the process, with the stream files' guard
// removing a temporary file first (signals.cpp).
void endAtBreak(std::uint8_t) {}

Result<void> openClosedStandardStreams() {
  return fillClosedStandardStreams([](int) { return O_RDWR; });
}

// Standard input held for writing cannot be read, and the others held for
// reading cannot be written: both fail with EBADF, as closed ones would.
Result<void> holdClosedStandardStreams() {
  return fillClosedStandardStreams([](int descriptor) { return descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY; });
}

void writeStandardOutput(std::string_view text) { writeAll(StandardStream::output, text); }

void endProcess(std::uint8_t exitCode) { ::_exit(exitCode); }

}  // namespace platform
