#include "dos_screen/text_sink.h"

#include <algorithm>

namespace dos_screen {

void TextBuffer::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kSize - count_);
    std::copy_n(bytes.data(), taken, bytes_.data() + count_);
    count_ += taken;
    bytes.remove_prefix(taken);
    if (count_ == kSize) {
      flush();
    }
  }
}

void TextBuffer::flush() {
  if (count_ > 0) {
    handOver_(std::string_view(bytes_.data(), count_));
    count_ = 0;
  }
}

TextSink& TextSink::operator+=(std::string_view bytes) {
  if (string_ != nullptr) {
    string_->append(bytes);
  } else {
    buffer_->append(bytes);
  }
  return *this;
}

}  // namespace dos_screen
