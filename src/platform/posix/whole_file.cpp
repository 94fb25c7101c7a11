/*
 * Gathers a file's bytes in memory, chunk by chunk, until the end, and returns them all or, on any
 * failure, none of them and the system's words for the error.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

WholeFile failedWith(int errorCode) { return WholeFile{{}, std::strerror(errorCode)}; }

}  // namespace

WholeFile readWholeFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return failedWith(errno);
  }
  WholeFile file;
  std::array<char, kChunkSize> chunk{};
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      // Kept before close, which may overwrite errno.
      const int error = errno;  // a directory fails here, with EISDIR
      ::close(descriptor);
      return failedWith(error);
    }
    // A short read is not the end: a pipe may give 10 bytes now and more later.
    if (got == 0) {
      break;
    }
    file.bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return file;
}

}  // namespace platform
