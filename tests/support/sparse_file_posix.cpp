#include "support/sparse_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {

namespace {

// Closes the descriptor at the end of the scope.
class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : descriptor_(::open(path.c_str(), flags | O_CLOEXEC, 0666)) {
    if (descriptor_ < 0) {
      throw std::runtime_error("cannot open " + path);
    }
  }
  ~OpenFile() { ::close(descriptor_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

}  // namespace

void makeSparseFile(const std::string& path, std::int64_t size) {
  const OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (::ftruncate(file.descriptor(), static_cast<off_t>(size)) != 0) {
    throw std::runtime_error("cannot make " + path + " " + std::to_string(size) + " bytes long");
  }
}

void writeBytesAt(const std::string& path, std::int64_t offset, std::string_view bytes) {
  const OpenFile file(path, O_WRONLY);
  if (::pwrite(file.descriptor(), bytes.data(), bytes.size(), static_cast<off_t>(offset)) !=
      static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("cannot write " + path + " at " + std::to_string(offset));
  }
}

std::string readBytesAt(const std::string& path, std::int64_t offset, std::size_t count) {
  const OpenFile file(path, O_RDONLY);
  std::string bytes(count, '\0');
  const ssize_t got = ::pread(file.descriptor(), bytes.data(), count, static_cast<off_t>(offset));
  if (got < 0) {
    throw std::runtime_error("cannot read " + path + " at " + std::to_string(offset));
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

std::int64_t sizeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    throw std::runtime_error("cannot stat " + path);
  }
  return static_cast<std::int64_t>(status.st_size);
}

}  // namespace testing_support
