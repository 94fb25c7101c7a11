#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

/// A number as the bulletin shows it: "-" for a negative value, then the
/// digits without leading zeros; no plus sign, separator or fill.
class DecimalForm {
 public:
  explicit DecimalForm(std::int32_t value) {
    length_ = static_cast<std::size_t>(std::to_chars(text_.data(), text_.data() + text_.size(), value).ptr - text_.data());
  }

  std::string_view text() const { return {text_.data(), length_}; }
  std::size_t length() const { return length_; }

 private:
  std::array<char, 11> text_{};  // "-2147483648" is the longest
  std::size_t length_ = 0;
};
