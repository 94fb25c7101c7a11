#include "ansi_art.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace testing_support {

namespace {

constexpr int kColumns = 80;
constexpr std::array<std::uint8_t, 8> kIbmColourOfAnsi{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

AnsiArt::AnsiArt(std::string_view file) {
  for (std::size_t at = 0; at < file.size(); ++at) {
    const char byte = file[at];
    if (byte == '\x1a') {
      afterEnd_ = file.substr(at + 1);
      return;
    }
    if (byte == '\x1b') {
      const auto end = file.find_first_of("ABCDHJKfhlmsu", at);
      if (file.substr(at, 2) != "\x1b[" || end == std::string_view::npos || file[end] != 'm') {
        faults_.push_back("escape sequence at byte " + std::to_string(at));
        continue;
      }
      applySgr(file.substr(at + 2, end - at - 2));
      at = end;
    } else if (byte == '\r') {
      column_ = 0;
    } else if (byte == '\n') {
      ++row_;
      column_ = 0;
    } else if (byte == '\b' || byte == '\t' || byte == '\x07' || byte == '\x0c') {
      faults_.push_back("control byte " + std::to_string(int{byte}) + " at byte " + std::to_string(at));
    } else {
      put(byte);
    }
  }
  faults_.emplace_back("no end-of-file byte");
}

void AnsiArt::put(char byte) {
  if (column_ == kColumns) {
    ++row_;
    column_ = 0;
  }
  if (static_cast<std::size_t>(row_) >= cells_.size()) {
    cells_.resize(static_cast<std::size_t>(row_) + 1, std::vector<Cell>(kColumns));
  }
  cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_++)] = Cell{byte, attribute_};
}

void AnsiArt::applySgr(std::string_view parameters) {
  while (true) {
    int value = 0;
    const auto [end, error] = std::from_chars(parameters.data(), parameters.data() + parameters.size(), value);
    if (error != std::errc{}) {
      value = 0;
    }
    if (value == 0) {
      attribute_ = 0x07;
    } else if (value == 1) {
      attribute_ |= 0x08;
    } else if (value == 5) {
      attribute_ |= 0x80;
    } else if (value >= 30 && value <= 37) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0xF8) | kIbmColourOfAnsi[value - 30]);
    } else if (value >= 40 && value <= 47) {
      attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | kIbmColourOfAnsi[value - 40] << 4);
    } else {
      faults_.push_back("SGR " + std::to_string(value));
    }
    const auto semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) {
      return;
    }
    parameters.remove_prefix(semicolon + 1);
  }
}

std::string AnsiArt::shown(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) {
    const bool written = row >= 1 && row <= rows() && column >= 1 && column <= kColumns;
    text += written ? cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)].byte : ' ';
  }
  return text;
}

std::string AnsiArt::row(int row) const {
  const std::string text = shown(row, 1, kColumns);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

int AnsiArt::rowShowing(std::string_view text) const {
  for (int row = 1; row <= rows(); ++row) {
    if (shown(row, 1, kColumns).find(text) != std::string::npos) {
      return row;
    }
  }
  return 0;
}

std::uint8_t AnsiArt::attribute(int row, int column) const {
  return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1)).attribute;
}

}  // namespace testing_support
