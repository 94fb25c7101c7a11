#include "bulletin/bulletin.h"

#include <algorithm>
#include <span>

#include "main/program_state.h"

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
  if (file_.isDevice() && count_ > 0) {
    return handOver();
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::close() {
  if (const auto error = handOver(); error != platform::kNoError) {
    return error;
  }
  return file_.close();
}

platform::ErrorNumber Bulletin::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBufferSize - count_);
    std::copy_n(bytes.data(), taken, buffer_.data() + count_);
    count_ += taken;
    bytes.remove_prefix(taken);
    if (count_ == kBufferSize) {
      if (const auto error = handOver(); error != platform::kNoError) {
        return error;
      }
    }
  }
  return platform::kNoError;
}

platform::ErrorNumber Bulletin::handOver() {
  const std::span<const char> pending(buffer_.data(), count_);
  count_ = 0;
  return pending.empty() ? platform::kNoError : file_.write(pending);
}

void writeToBulletin(std::initializer_list<std::string_view> items, CheckSite check) {
  checkFileResult(program.bulletin.write(items), check);
}
