#include "dos_screen/display_codes.h"

#include <optional>
#include <utility>

namespace dos_screen {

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

// Whether more bytes could still make `text` a code: "@", "@X", "@X1", "@C" ...
bool mayBecomeACode(std::string_view text) {
  if (text.size() >= kClearScreen.size()) {
    return false;
  }
  if (kClearScreen.starts_with(text)) {
    return true;
  }
  if (text.size() >= kColourCodeLength || !text.starts_with(kColourCodeStart)) {
    return false;
  }
  return text.size() < 3 || hexDigitValue(text[2]).has_value();
}

// Appends the pieces of `text` and answers where the bytes held back start:
// a code that the end of `text` cuts short, unless the file ends there.
std::size_t splitInto(std::string_view text, bool fileEnds, std::vector<DisplayPiece>& pieces) {
  std::size_t shownFrom = 0;
  std::size_t heldFrom = text.size();
  std::size_t at = text.find('@');
  while (at != std::string_view::npos) {
    const auto code = codeAt(text.substr(at));
    if (!code) {
      if (!fileEnds && mayBecomeACode(text.substr(at))) {
        heldFrom = at;
        break;
      }
      at = text.find('@', at + 1);
      continue;
    }
    if (at > shownFrom) {
      pieces.emplace_back(ShownBytes{text.substr(shownFrom, at - shownFrom)});
    }
    pieces.push_back(code->first);
    shownFrom = at + code->second;
    at = text.find('@', shownFrom);
  }
  if (shownFrom < heldFrom) {
    pieces.emplace_back(ShownBytes{text.substr(shownFrom, heldFrom - shownFrom)});
  }
  return heldFrom;
}

}  // namespace

void DisplayCodeSplitter::split(std::string_view part, std::vector<DisplayPiece>& pieces) {
  text_.erase(0, heldFrom_);
  text_.append(part);
  pieces.clear();
  heldFrom_ = splitInto(text_, false, pieces);
}

void DisplayCodeSplitter::finish(std::vector<DisplayPiece>& pieces) {
  text_.erase(0, heldFrom_);
  pieces.clear();
  heldFrom_ = splitInto(text_, true, pieces);
}

}  // namespace dos_screen
