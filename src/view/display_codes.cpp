#include "view/display_codes.h"

#include <optional>
#include <utility>

namespace view {

namespace {

constexpr std::string_view kColourCodeStart = "@X";
constexpr std::size_t kColourCodeLength = 4;
constexpr std::string_view kClearScreen = "@CLS@";
constexpr int kDigitBits = 4;

std::optional<std::uint8_t> hexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') {
    return static_cast<std::uint8_t>(digit - '0');
  }
  if (digit >= 'A' && digit <= 'F') {
    return static_cast<std::uint8_t>(digit - 'A' + 10);
  }
  if (digit >= 'a' && digit <= 'f') {
    return static_cast<std::uint8_t>(digit - 'a' + 10);
  }
  return std::nullopt;
}

std::optional<ColourCode> colourCodeAt(std::string_view text) {
  if (!text.starts_with(kColourCodeStart) || text.size() < kColourCodeLength) {
    return std::nullopt;
  }
  const auto background = hexDigitValue(text[2]);
  const auto foreground = hexDigitValue(text[3]);
  if (!background || !foreground) {
    return std::nullopt;
  }
  return ColourCode{static_cast<std::uint8_t>(*background << kDigitBits | *foreground)};
}

// The code at the start of `text` and its length, if one stands there.
std::optional<std::pair<DisplayPiece, std::size_t>> codeAt(std::string_view text) {
  if (const auto colour = colourCodeAt(text)) {
    return std::pair{DisplayPiece{*colour}, kColourCodeLength};
  }
  if (text.starts_with(kClearScreen)) {
    return std::pair{DisplayPiece{ClearScreen{}}, kClearScreen.size()};
  }
  return std::nullopt;
}

}  // namespace

std::vector<DisplayPiece> splitDisplayCodes(std::string_view file) {
  std::vector<DisplayPiece> pieces;
  std::size_t shownFrom = 0;
  std::size_t at = file.find('@');
  while (at != std::string_view::npos) {
    const auto code = codeAt(file.substr(at));
    if (!code) {
      at = file.find('@', at + 1);
      continue;
    }
    if (at > shownFrom) {
      pieces.emplace_back(ShownBytes{file.substr(shownFrom, at - shownFrom)});
    }
    pieces.push_back(code->first);
    shownFrom = at + code->second;
    at = file.find('@', shownFrom);
  }
  if (shownFrom < file.size()) {
    pieces.emplace_back(ShownBytes{file.substr(shownFrom)});
  }
  return pieces;
}

}  // namespace view
