#include "dos_screen/json_text.h"

#include <array>
#include <cstdio>

namespace dos_screen {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;

}  // namespace

std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < kFirstPrintable) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
      quoted += escape.data();
    } else {
      quoted += character;
    }
  }
  return quoted + "\"";
}

}  // namespace dos_screen
