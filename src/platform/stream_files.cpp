#include "platform/stream_files.h"

#include <utility>

// What is the same on every system: moving an output hands on its handle and
// its passing file. Each system's room abandons an output its own way.
namespace platform {

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      passingPath_(std::move(other.passingPath_)),
      finalPath_(std::move(other.finalPath_)),
      owned_(std::exchange(other.owned_, false)) {
  other.passingPath_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    abandon();
    handle_ = std::exchange(other.handle_, kNoHandle);
    passingPath_ = std::exchange(other.passingPath_, {});
    finalPath_ = std::move(other.finalPath_);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

OutputFile::~OutputFile() { abandon(); }

}  // namespace platform
