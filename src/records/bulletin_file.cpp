#include "records/bulletin_file.h"

#include <algorithm>
#include <span>

platform::ErrorNumber Bulletin::create(std::string_view name, std::initializer_list<const platform::File*> keep) {
  count_ = 0;
  return file_.create(name, keep);
}

platform::ErrorNumber Bulletin::write(std::initializer_list<std::string_view> items) {
  for (const std::string_view item : items) {
    if (const auto error = append(item); error != platform::kNoError) {
      return error;
    }
  }
  if (isDevice() && count_ > 0) {
    return handOver();
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::writeEach(char byte, std::size_t count) {
  // A device receives each operation on its own; a disk file sees only the
  // blocks, which one append of all the bytes fills in the same way.
  if (!isDevice()) {
    return appendRepeated(byte, count);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (const auto error = write({std::string_view(&byte, 1)}); error != platform::kNoError) {
      return error;
    }
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::close() {
  if (const auto error = handOver(); error != platform::kNoError) {
    return error;
  }
  return file_.close();
}

platform::ErrorNumber Bulletin::finish() { return handOver(); }

void Bulletin::abandon() {
  if (destination_ != nullptr) {
    destination_->abandon();
  }
}

platform::ErrorNumber Bulletin::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBufferSize - count_);
    std::copy_n(bytes.data(), taken, buffer_.data() + count_);
    bytes.remove_prefix(taken);
    if (const auto error = added(taken); error != platform::kNoError) {
      return error;
    }
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::appendRepeated(char byte, std::size_t count) {
  while (count > 0) {
    const std::size_t taken = std::min(count, kBufferSize - count_);
    std::fill_n(buffer_.data() + count_, taken, byte);
    count -= taken;
    if (const auto error = added(taken); error != platform::kNoError) {
      return error;
    }
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::added(std::size_t count) {
  count_ += count;
  return count_ == kBufferSize ? handOver() : platform::kNoError;
}

platform::ErrorNumber Bulletin::handOver() {
  const std::span<const char> pending(buffer_.data(), count_);
  count_ = 0;
  if (pending.empty()) {
    return platform::kNoError;
  }
  return destination_ != nullptr ? destination_->write(pending) : file_.write(pending);
}
