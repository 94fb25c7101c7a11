#include "platform/stream_files.h"

#include <utility>

// What is the same on every system: moving a stream hands on its handle,
// and moving an output its passing file too. Each system's layer closes a
// handle and abandons an output its own way.
namespace platform {

InputStream::InputStream(InputStream&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), owned_(std::exchange(other.owned_, false)) {}

InputStream& InputStream::operator=(InputStream&& other) noexcept {
  if (this != &other) {
    if (owned_) {
      closeHandle();
    }
    handle_ = std::exchange(other.handle_, kNoHandle);
    owned_ = std::exchange(other.owned_, false);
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
      passingPath_(std::move(other.passingPath_)),
      finalPath_(std::move(other.finalPath_)),
      owned_(std::exchange(other.owned_, false)),
      errorNumber_(other.errorNumber_) {
  other.passingPath_.clear();
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    abandon();
    handle_ = std::exchange(other.handle_, kNoHandle);
    passingPath_ = std::exchange(other.passingPath_, {});
    finalPath_ = std::move(other.finalPath_);
    owned_ = std::exchange(other.owned_, false);
    errorNumber_ = other.errorNumber_;
  }
  return *this;
}

OutputFile::~OutputFile() { abandon(); }

OutputFile OutputFile::refused(ErrorNumber errorNumber) {
  OutputFile output(kNoHandle, "", "", false);
  output.errorNumber_ = errorNumber;
  return output;
}

}  // namespace platform
