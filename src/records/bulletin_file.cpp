/*
 * Collects bytes in buffer_ and passes them on in blocks. append and appendRepeated fill the free
 * space, added counts the bytes and calls handOver once the buffer is full, and handOver sends
 * them to output_ if there is one, otherwise to file_. Between calls count_ stays below
 * kBufferSize, so there is room for at least one byte. A partly filled buffer goes out at the end
 * only through close or finish.
 */
#include "records/bulletin_file.h"

#include <algorithm>
#include <span>

platform::Result<void> Bulletin::create(std::string_view name, std::initializer_list<const platform::File*> keep) {
  count_ = 0;
  return file_.create(name, keep);
}

platform::Result<void> Bulletin::write(std::initializer_list<std::string_view> items) {
  for (const std::string_view item : items) {
    if (const auto done = append(item); !done) {
      return done;
    }
  }
  // On a device, an operation of 130 bytes goes out as 128 and then 2; one of 128 has already left
  // in append.
  if (isDevice() && count_ > 0) {
    return handOver();
  }
  return {};
}

platform::Result<void> Bulletin::writeEach(char byte, std::size_t count) {
  // A device receives each operation on its own; a disk file sees only the
  // blocks, which one append of all the bytes fills in the same way.
  if (!isDevice()) {
    return appendRepeated(byte, count);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (const auto done = write({std::string_view(&byte, 1)}); !done) {
      return done;
    }
  }
  return {};
}

platform::Result<void> Bulletin::close() {
  if (const auto done = handOver(); !done) {
    return done;
  }
  return file_.close();
}

platform::Result<void> Bulletin::finish() { return handOver(); }

// Bytes still in the buffer are not handed over.
void Bulletin::abandon() {
  if (output_ != nullptr) {
    output_->abandon();
  }
}

platform::Result<void> Bulletin::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // With count_ at 100 and 60 bytes to add, the first pass takes 28 and hands over the full
    // block, and the second takes 32.
    const std::size_t taken = std::min(bytes.size(), kBufferSize - count_);
    std::copy_n(bytes.data(), taken, buffer_.data() + count_);
    bytes.remove_prefix(taken);
    if (const auto done = added(taken); !done) {
      return done;
    }
  }
  return {};
}

platform::Result<void> Bulletin::appendRepeated(char byte, std::size_t count) {
  while (count > 0) {
    const std::size_t taken = std::min(count, kBufferSize - count_);
    std::fill_n(buffer_.data() + count_, taken, byte);
    count -= taken;
    if (const auto done = added(taken); !done) {
      return done;
    }
  }
  return {};
}

platform::Result<void> Bulletin::added(std::size_t count) {
  count_ += count;
  return count_ == kBufferSize ? handOver() : platform::Result<void>();
}

platform::Result<void> Bulletin::handOver() {
  const std::span<const char> pending(buffer_.data(), count_);
  // Cleared before the write, while pending keeps the length: bytes of a failed write are dropped,
  // not sent again by a later call.
  count_ = 0;
  if (pending.empty()) {
    return {};
  }
  if (output_ != nullptr) {
    return output_->write(std::string_view(pending.data(), pending.size()));
  }
  return file_.write(pending);
}
