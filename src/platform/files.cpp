#include "platform/files.h"

#include <utility>

// What is the same on every system: a File owns its handle, and moving it
// hands the handle on. Each system's layer closes the handle its own way.
namespace platform {

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)),
      isDevice_(other.isDevice_),
      isReadOnly_(other.isReadOnly_),
      identity_(other.identity_),
      sizeWhenOpened_(other.sizeWhenOpened_),
      position_(other.position_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (isOpen()) {
      closeHandle();
    }
    handle_ = std::exchange(other.handle_, kNoHandle);
    isDevice_ = other.isDevice_;
    isReadOnly_ = other.isReadOnly_;
    identity_ = other.identity_;
    sizeWhenOpened_ = other.sizeWhenOpened_;
    position_ = other.position_;
  }
  return *this;
}

File::~File() {
  if (isOpen()) {
    closeHandle();
  }
}

}  // namespace platform
