#include "platform/stream_files.h"

#include <utility>

// What is the same on every system: moving a stream hands on its handle,
// and moving an output its temporary file and its lock too. Each system's layer closes a
// handle and abandons an output its own way.
namespace platform {

InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      owned_(std::exchange(other.owned_, false)),
      identity_(other.identity_) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    if (owned_) {
      closeHandle();
    }
    handle_ = std::exchange(other.handle_, kNoHandle);
    owned_ = std::exchange(other.owned_, false);
    identity_ = other.identity_;
  }
  return *this;
}

InputStream::~InputStream() {
  if (owned_) {
    closeHandle();
  }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      owned_(std::exchange(other.owned_, false)),
      isStandardOutput_(other.isStandardOutput_),
      placing_(std::exchange(other.placing_, Placing::direct)),
      temporaryPath_(std::exchange(other.temporaryPath_, {})),
      finalPath_(std::move(other.finalPath_)),
      lock_(std::exchange(other.lock_, kNoHandle)),
      notKept_(std::move(other.notKept_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    abandon();
    handle_ = std::exchange(other.handle_, kNoHandle);
    owned_ = std::exchange(other.owned_, false);
    isStandardOutput_ = other.isStandardOutput_;
    placing_ = std::exchange(other.placing_, Placing::direct);
    temporaryPath_ = std::exchange(other.temporaryPath_, {});
    finalPath_ = std::move(other.finalPath_);
    lock_ = std::exchange(other.lock_, kNoHandle);
    notKept_ = std::move(other.notKept_);
  }
  return *this;
}

OutputFile::~OutputFile() { abandon(); }

}  // namespace platform
