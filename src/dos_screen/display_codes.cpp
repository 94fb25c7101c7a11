#include "dos_screen/display_codes.h"

#include <array>
#include <optional>

namespace dos_screen {

namespace {

constexpr std::string_view kColourCodeStart = "@X";
constexpr std::size_t kColourCodeLength = 4;
constexpr std::string_view kClearScreen = "@CLS@";
constexpr int kDigitBits = 4;

constexpr std::uint8_t kNoDigit = 0xFF;

// The value of each byte as a hexadecimal digit, or kNoDigit.
constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNoDigit);
  for (std::uint8_t digit = 0; digit < 10; ++digit) {
    values['0' + digit] = digit;
  }
  for (std::uint8_t digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<std::uint8_t>(10 + digit);
    values['a' + digit] = static_cast<std::uint8_t>(10 + digit);
  }
  return values;
}();

std::uint8_t hexDigitValue(char digit) { return kHexDigitValues[static_cast<std::uint8_t>(digit)]; }

std::optional<ColourCode> colourCodeAt(std::string_view text) {
  if (text.size() < kColourCodeLength || !text.starts_with(kColourCodeStart)) {
    return std::nullopt;
  }
  const std::uint8_t background = hexDigitValue(text[2]);
  const std::uint8_t foreground = hexDigitValue(text[3]);
  if (background == kNoDigit || foreground == kNoDigit) {
    return std::nullopt;
  }
  return ColourCode{static_cast<std::uint8_t>(background << kDigitBits | foreground)};
}

// The code at the start of `text`, if one stands there, and its length (0
// if none).
std::size_t codeAt(std::string_view text, DisplayPiece& code) {
  if (const auto colour = colourCodeAt(text)) {
    code = *colour;
    return kColourCodeLength;
  }
  if (text.starts_with(kClearScreen)) {
    code = ClearScreen{};
    return kClearScreen.size();
  }
  return 0;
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
  return text.size() < 3 || hexDigitValue(text[2]) != kNoDigit;
}

// Appends the pieces of `text` and answers where the bytes held back start:
// a code that the end of `text` cuts short, unless the file ends there.
std::size_t splitInto(std::string_view text, bool fileEnds, std::vector<DisplayPiece>& pieces) {
  std::size_t shownFrom = 0;
  std::size_t heldFrom = text.size();
  std::size_t at = text.find('@');
  DisplayPiece code;
  while (at != std::string_view::npos) {
    const std::size_t codeLength = codeAt(text.substr(at), code);
    if (codeLength == 0) {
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
    pieces.push_back(code);
    shownFrom = at + codeLength;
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
  pieces.clear();
  if (text_.empty()) {
    // Nothing was held back: the part is split where it is, and only a code
    // that its end cuts short is kept.
    const std::size_t heldFrom = splitInto(part, false, pieces);
    text_.assign(part.substr(heldFrom));
    heldFrom_ = 0;
    return;
  }
  text_.append(part);
  heldFrom_ = splitInto(text_, false, pieces);
}

void DisplayCodeSplitter::finish(std::vector<DisplayPiece>& pieces) {
  text_.erase(0, heldFrom_);
  pieces.clear();
  heldFrom_ = splitInto(text_, true, pieces);
}

std::string withoutDisplayCodes(std::string_view text) {
  DisplayCodeSplitter splitter;
  std::vector<DisplayPiece> pieces;
  std::string shownBytes;
  const auto appendShown = [&] {
    for (const DisplayPiece& piece : pieces) {
      if (const auto* shown = std::get_if<ShownBytes>(&piece)) {
        shownBytes += shown->bytes;
      }
    }
  };
  splitter.split(text, pieces);
  appendShown();
  splitter.finish(pieces);
  appendShown();
  return shownBytes;
}

}  // namespace dos_screen
