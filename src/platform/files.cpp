#include "platform/files.h"

#include <utility>

// What is the same on every system: a File owns its handle, and moving it
// hands the handle on; a record or a block that the file takes only in part
// fails alike. Each system's layer closes the handle its own way.
namespace platform {

namespace {

constexpr std::string_view kShortRead = "the file ends before the record does";
constexpr std::string_view kShortWrite = "the disk took fewer bytes than were written";

}  // namespace

Failure File::shortRead() { return Failure::ofProgram(kShortRead, kDiskReadError); }

Failure File::shortWrite() { return Failure::ofProgram(kShortWrite, kDiskWriteError); }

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
