// Ctrl-A codes: byte 1 and a letter or digit. The colour letters change the
// foreground and keep the bright bit, the digits the background and keep
// bit 7; only "N" goes back from bright to dim.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/colour_codes.h"
#include "dialects/scanner.h"
#include "dos_screen/text_colours.h"

namespace dialects::detail {

namespace {

constexpr char kCtrlA = '\x01';
constexpr std::uint8_t kForegroundColour = 0x07;
constexpr std::uint8_t kBackgroundColour = 0x70;
constexpr int kBackgroundShift = 4;
constexpr std::string_view kCarriageReturnText = "\r";
constexpr std::string_view kLineFeedText = "\n";

// The IBM colour of each letter, in the attribute's order.
constexpr std::string_view kColourLetters = "KBGCRMYW";
constexpr char kOrdinaryLetter = 'N';  // light grey; clears bright and blink
constexpr char kBrightLetter = 'H';
constexpr char kBlinkLetter = 'I';
constexpr char kBrightBackgroundLetter = 'E';

std::optional<std::uint8_t> colourOfLetter(char letter) {
  const std::size_t colour = kColourLetters.find(letter);
  return colour == std::string_view::npos ? std::nullopt : std::optional(static_cast<std::uint8_t>(colour));
}

char upper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

class CtrlAScanner final : public CopyableScanner<CtrlAScanner> {
 public:
  explicit CtrlAScanner(const ReadingRules& rules) : CopyableScanner(rules) {}

  std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) override {
    if (!takesCodesIn(text, {&kCtrlA, 1})) {
      shown(text, pieces);
      return text.size();
    }
    std::size_t shownFrom = 0;
    std::size_t at = text.find(kCtrlA);
    while (at != std::string_view::npos) {
      if (at + 1 == text.size() && !fileEnds) {
        shown(text.substr(shownFrom, at - shownFrom), pieces);
        return at;
      }
      const std::string_view before = text.substr(shownFrom, at - shownFrom);
      if (at + 1 < text.size() && take(text[at + 1], before, pieces)) {
        shownFrom = at + 2;
        if (ended()) {
          return text.size();
        }
      }
      at = text.find(kCtrlA, at + 1 < shownFrom ? shownFrom : at + 1);
    }
    shown(text.substr(shownFrom), pieces);
    return text.size();
  }

  Bit7 bit7(const TextEnding& ending) const override {
    if (rules().bit7 != Bit7::asTheFileSays) {
      return rules().bit7;
    }
    return brightBackgroundUsed_ && !blinkUsed_ ? Bit7::brightBackground : Scanner::bit7(ending);
  }

 private:
  // Takes the code of `letter` after showing `before`; false for a byte
  // that makes no code, which shows as it stands.
  bool take(char letter, std::string_view before, std::vector<Piece>& pieces) {
    if (letter == 'Z') {  // the end of the text: uppercase only
      shown(before, pieces);
      endText();
      return true;
    }
    const char code = upper(letter);
    const auto next = attributeAfter(code);
    const bool control = code == 'L' || code == '\'' || code == '[' || code == ']';
    if (!next && !control) {
      return false;
    }
    shown(before, pieces);
    if (next) {
      colour(*next, pieces);
    } else if (code == 'L') {
      clearScreen(pieces);
    } else if (code == '\'') {
      other(CursorTo{0, 0}, pieces);
    } else {
      shown(code == '[' ? kCarriageReturnText : kLineFeedText, pieces);
    }
    return true;
  }

  std::optional<std::uint8_t> attributeAfter(char code) {
    const std::uint8_t now = attribute();
    if (const auto colour = colourOfLetter(code)) {
      return static_cast<std::uint8_t>((now & ~kForegroundColour) | *colour);
    }
    if (code >= '0' && code <= '7') {
      return static_cast<std::uint8_t>((now & ~kBackgroundColour) | ibmOfAnsiColour(code - '0') << kBackgroundShift);
    }
    switch (code) {
      case kBrightLetter:
        return static_cast<std::uint8_t>(now | kBrightBit);
      case kBlinkLetter:
        blinkUsed_ = true;
        return static_cast<std::uint8_t>(now | kBlinkBit);
      case kBrightBackgroundLetter:
        brightBackgroundUsed_ = true;
        return static_cast<std::uint8_t>(now | kBlinkBit);
      case kOrdinaryLetter:
        return kLightGrey;
      default:
        return std::nullopt;
    }
  }

  bool blinkUsed_ = false;
  bool brightBackgroundUsed_ = false;
};

}  // namespace

std::unique_ptr<Scanner> ctrlAScanner(Dialect, const ReadingRules& rules) {
  return std::make_unique<CtrlAScanner>(rules);
}

// Ctrl-A's colour letters keep the bright bit and its background digits
// bit 7: the only way back to dim or steady is N, after which the
// background is set again whatever it is (Synchronet's con_out.cpp).
void writeCtrlAColour(const ColourChange& change, std::string& out) {
  using dos_screen::kBackgroundBits;
  using dos_screen::kBaseColourBits;
  using dos_screen::kBlinkBit;
  using dos_screen::kBrightBit;
  const auto code = [&](char letter) {
    out += kCtrlA;
    out += letter;
  };
  const auto has = [](std::uint8_t attribute, std::uint8_t bits) { return (attribute & bits) != 0; };
  const std::uint8_t attribute = change.attribute;
  std::uint8_t reader = change.reader.value_or(kLightGrey);
  const bool backToDim = has(reader, kBrightBit) && !has(attribute, kBrightBit);
  const bool backToSteady = has(reader, kBlinkBit) && !has(attribute, kBlinkBit);
  const bool reset = !change.reader || backToDim || backToSteady;
  if (reset) {
    code(kOrdinaryLetter);
    reader = kLightGrey;
  }
  if ((reader & kBaseColourBits) != (attribute & kBaseColourBits)) {
    code(kColourLetters[attribute & kBaseColourBits]);
  }
  if (has(attribute, kBrightBit) && !has(reader, kBrightBit)) {
    code(kBrightLetter);
  }
  if (reset || (reader & kBackgroundBits) != (attribute & kBackgroundBits)) {
    const int background = (attribute & kBackgroundBits) >> kBackgroundShift;
    code(static_cast<char>('0' + dos_screen::kAnsiColourOfIbm[background]));
  }
  if (has(attribute, kBlinkBit) && !has(reader, kBlinkBit)) {
    code(change.bitSeven == Bit7::brightBackground ? kBrightBackgroundLetter : kBlinkLetter);
  }
}

bool holdsCtrlACodes(std::string_view bytes) {
  return holds(bytes, "\x01", 1, [](std::string_view after) {
    return std::string_view("KRGYBMCWHINLZkrgybmcwhinl01234567").find(after[0]) != std::string_view::npos;
  });
}

}  // namespace dialects::detail
