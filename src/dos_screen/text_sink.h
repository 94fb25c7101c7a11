#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dos_screen {

/// A buffer of fixed size for console text: whenever it fills, and at
/// flush, its bytes go to `handOver`. The run builds its console text here,
/// so that showing it never needs the heap.
class TextBuffer {
 public:
  using HandOver = void (*)(std::string_view bytes);
  static constexpr std::size_t kSize = 512;

  explicit TextBuffer(HandOver handOver) : handOver_(handOver) {}

  void append(std::string_view bytes);
  void flush();

 private:
  std::array<char, kSize> bytes_{};
  std::size_t count_ = 0;
  HandOver handOver_;
};

/// Where rendered text goes: a string (the viewer, the tests) or a
/// TextBuffer (the console). Small enough to pass by value.
class TextSink {
 public:
  TextSink(std::string& text) : string_(&text) {}      // NOLINT: converts on purpose
  TextSink(TextBuffer& buffer) : buffer_(&buffer) {}  // NOLINT: converts on purpose

  TextSink& operator+=(std::string_view bytes);
  TextSink& operator+=(char byte) { return *this += std::string_view(&byte, 1); }

 private:
  std::string* string_ = nullptr;
  TextBuffer* buffer_ = nullptr;
};

}  // namespace dos_screen
