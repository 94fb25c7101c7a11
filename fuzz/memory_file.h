#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "records/bulletin_file.h"

/// A regular file in memory: a disk file to the bulletin writer, which can
/// never be full, so that no write operation fails and ends the process.
class MemoryFile {
 public:
  MemoryFile() : descriptor_(::memfd_create("bulletin", MFD_CLOEXEC)) {
    if (descriptor_ < 0) {
      std::abort();
    }
  }
  ~MemoryFile() { ::close(descriptor_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  /// Opens the bulletin on the file by its name, as a run opens it: it
  /// empties the file.
  void openAsBulletin(Bulletin& bulletin) const {
    if (!bulletin.create("/proc/self/fd/" + std::to_string(descriptor_), {})) {
      std::abort();
    }
  }

  std::size_t size() const {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) {
      std::abort();
    }
    return static_cast<std::size_t>(status.st_size);
  }

  /// The bytes from `offset` to the end.
  std::string bytesFrom(std::size_t offset) const {
    std::string bytes(size() - offset, '\0');
    if (::pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
        static_cast<ssize_t>(bytes.size())) {
      std::abort();
    }
    return bytes;
  }

 private:
  int descriptor_;
};

/// Stops the fuzz run on a broken invariant, naming it.
#define FUZZ_CHECK(condition)                                                   \
  do {                                                                          \
    if (!(condition)) {                                                         \
      ::write(STDERR_FILENO, "broken: " #condition "\n", sizeof("broken: " #condition "\n") - 1); \
      std::abort();                                                             \
    }                                                                           \
  } while (false)
