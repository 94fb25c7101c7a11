// Avatar/0 (FSC-0025): byte 12 clears, byte 25 repeats a glyph, byte 22
// starts a command: a colour, blink, cursor moves, a clearing to the row's end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/colour_codes.h"
#include "dialects/sauce.h"
#include "dialects/scanner.h"

namespace dialects::detail {

namespace {

constexpr char kClear = '\x0c';
constexpr char kRepeat = '\x19';
constexpr char kCommand = '\x16';
constexpr std::string_view kCodeStarts = "\x0c\x19\x16";
constexpr std::uint8_t kAttributeAfterClearing = 0x03;
constexpr std::uint8_t kWithoutBlink = 0x7F;

enum Command : char {
  kSetAttribute = 1,
  kBlinkOn = 2,
  kUp = 3,
  kDown = 4,
  kLeft = 5,
  kRight = 6,
  kClearToRowEnd = 7,
  kGoTo = 8,
};

class AvatarScanner final : public CopyableScanner<AvatarScanner> {
 public:
  explicit AvatarScanner(const ReadingRules& rules) : CopyableScanner(rules) {}

  std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) override {
    if (!takesCodesIn(text, kCodeStarts)) {
      shown(text, pieces);
      return text.size();
    }
    std::size_t shownFrom = 0;
    std::size_t at = text.find_first_of(kCodeStarts);
    while (at != std::string_view::npos) {
      const std::string_view rest = text.substr(at);
      const std::size_t length = codeLength(rest);
      if (length > rest.size()) {
        if (!fileEnds) {
          shown(text.substr(shownFrom, at - shownFrom), pieces);
          return at;
        }
        break;  // cut short by the end of the file: shown as it stands
      }
      if (length == 0) {
        at = text.find_first_of(kCodeStarts, at + 1);
        continue;
      }
      shown(text.substr(shownFrom, at - shownFrom), pieces);
      take(rest.substr(0, length), pieces);
      shownFrom = at + length;
      at = text.find_first_of(kCodeStarts, shownFrom);
    }
    shown(text.substr(shownFrom), pieces);
    return text.size();
  }

 private:
  // The length of the code at the start of `text`, which may be more than
  // `text` holds; 0 when a command byte starts no command.
  static std::size_t codeLength(std::string_view text) {
    switch (text[0]) {
      case kClear:
        return 1;
      case kRepeat:
        return 3;
      default:
        break;
    }
    if (text.size() < 2) {
      return 2;
    }
    switch (text[1]) {
      case kSetAttribute:
        return 3;
      case kBlinkOn:
      case kUp:
      case kDown:
      case kLeft:
      case kRight:
      case kClearToRowEnd:
        return 2;
      case kGoTo:
        return 4;
      default:
        return 0;
    }
  }

  void take(std::string_view code, std::vector<Piece>& pieces) {
    const auto byteAt = [&](std::size_t at) { return static_cast<std::uint8_t>(code[at]); };
    if (code[0] == kClear) {
      colour(kAttributeAfterClearing, pieces);
      clearScreen(pieces);
      return;
    }
    if (code[0] == kRepeat) {
      other(Repeat{byteAt(1), byteAt(2)}, pieces);
      return;
    }
    switch (code[1]) {
      case kSetAttribute:
        colour(static_cast<std::uint8_t>(byteAt(2) & kWithoutBlink), pieces);
        return;
      case kBlinkOn:
        colour(static_cast<std::uint8_t>(attribute() | kBlinkBit), pieces);
        return;
      case kUp:
        other(CursorBy{-1, 0}, pieces);
        return;
      case kDown:
        other(CursorBy{1, 0}, pieces);
        return;
      case kLeft:
        other(CursorBy{0, -1}, pieces);
        return;
      case kRight:
        other(CursorBy{0, 1}, pieces);
        return;
      case kClearToRowEnd:
        other(EraseInRow{Erased::toEnd}, pieces);
        return;
      default:
        other(CursorTo{std::max(byteAt(2) - 1, 0), std::max(byteAt(3) - 1, 0)}, pieces);
        return;
    }
  }
};

}  // namespace

std::unique_ptr<Scanner> avatarScanner(Dialect, const ReadingRules& rules) {
  return std::make_unique<AvatarScanner>(rules);
}

// ^V^A takes the attribute without bit 7, which ^V^B sets.
void writeAvatarColour(const ColourChange& change, std::string& out) {
  const std::uint8_t attribute = change.attribute;
  const auto steady = [](std::uint8_t colour) { return static_cast<std::uint8_t>(colour & kWithoutBlink); };
  if (!change.reader || steady(*change.reader) != steady(attribute) || (*change.reader & kBlinkBit) != 0) {
    out += kCommand;
    out += kSetAttribute;
    out += static_cast<char>(steady(attribute));
  }
  if ((attribute & kBlinkBit) != 0) {
    out += kCommand;
    out += kBlinkOn;
  }
}

// ^V^A takes the attribute as a byte, and byte 26 ends the text for a
// reader that stops there.
std::uint8_t nearestAvatarAttribute(std::uint8_t attribute) {
  return (attribute & kWithoutBlink) == sauce::kEndOfText ? attribute ^ kBrightBit : attribute;
}

bool holdsAvatarCodes(std::string_view bytes) {
  return holds(bytes, "\x16", 1, [](std::string_view after) { return after[0] >= 1 && after[0] <= 8; });
}

}  // namespace dialects::detail
