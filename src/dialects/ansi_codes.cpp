// ANSI: ESC [ and its parameters, the colours (SGR), the cursor moves and
// the clearings that ANSI art and the hosts' terminals use; code page 437
// text, or UTF-8 text shown in the glyphs of code page 437.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/colour_codes.h"
#include "dialects/scanner.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/text_colours.h"
#include "dos_screen/utf8.h"

namespace dialects::detail {

namespace {

constexpr char kEscape = '\x1b';
constexpr char kControlSequence = '[';
// A parameter's number counts as at most this, however many digits it has
// (terminals cap it too: VTE at 65535, xterm.js at 2^31 - 1): no cursor
// move or rendition needs more.
constexpr int kLargestParameter = 9999;
// The parameters a sequence takes; any after them change nothing, as DEC
// STD 070 (3.5.3.1) lets a terminal do past its own count (at least 16:
// libvterm keeps 16, xterm 30).
constexpr std::size_t kMostParameters = 32;
// A control sequence longer than this, from its ESC to its final byte, is
// no code: its ESC shows. Terminals read one of any length, but this reader
// holds a sequence cut short by the end of a part until its end comes:
// this takes the most parameters, each of them at the largest number, with
// room for leading zeros: ESC [, then each number and the byte after it.
constexpr std::size_t kLongestSequence = 256;
constexpr std::size_t digitsOf(int number) { return number < 10 ? 1 : 1 + digitsOf(number / 10); }
static_assert(kLongestSequence >= 2 + kMostParameters * (digitsOf(kLargestParameter) + 1));
constexpr std::string_view kIceColoursMode = "?33";  // h turns it on, l off

bool isFinalByte(char byte) { return byte >= '@' && byte <= '~'; }
bool isParameterByte(char byte) { return byte >= '0' && byte <= '?'; }
bool isIntermediateByte(char byte) { return byte >= ' ' && byte <= '/'; }

// A parameter's number: its leading digits, any number of them, counted
// up to kLargestParameter; an empty parameter, or one that starts with no
// digit, is 0.
int numberOf(std::string_view parameter) {
  int number = 0;
  for (const char byte : parameter) {
    if (byte < '0' || byte > '9') {
      break;
    }
    number = std::min(number * 10 + (byte - '0'), kLargestParameter);
  }
  return number;
}

// The numbers of a control sequence's parameters; past kMostParameters,
// further ones are left out. Held in place, so that reading a code
// allocates nothing.
class Parameters {
 public:
  explicit Parameters(std::string_view parameters) {
    for (;;) {
      const std::size_t end = std::min(parameters.find(';'), parameters.size());
      if (count_ < numbers_.size()) {
        numbers_[count_++] = numberOf(parameters.substr(0, end));
      }
      if (end == parameters.size()) {
        return;
      }
      parameters.remove_prefix(end + 1);
    }
  }
  std::span<const int> numbers() const { return std::span(numbers_).first(count_); }
  int operator[](std::size_t at) const { return at < count_ ? numbers_[at] : 0; }
  std::size_t size() const { return count_; }

 private:
  std::array<int, kMostParameters> numbers_{};
  std::size_t count_ = 0;
};

// The colour state that SGR changes: the attribute follows from it.
struct Rendition {
  std::uint8_t foreground = 7;  // IBM order, 0-7
  std::uint8_t background = 0;
  bool bold = false;
  bool brightForeground = false;  // 90-97: a bright colour of its own, not bold
  bool blink = false;  // or bright background, in iCE colours
  bool reverse = false;

  std::uint8_t attribute() const {
    const std::uint8_t shownForeground = reverse ? background : foreground;
    const std::uint8_t shownBackground = reverse ? foreground : background;
    const bool bright = bold || brightForeground;
    return static_cast<std::uint8_t>((blink ? kBlinkBit : 0) | shownBackground << 4 | (bright ? kBrightBit : 0) |
                                     shownForeground);
  }

  void apply(int number) {
    constexpr int kReset = 0, kBold = 1, kFaint = 2, kSlowBlink = 5, kFastBlink = 6, kReverse = 7,
                  kNormalIntensity = 22, kBlinkOff = 25, kReverseOff = 27, kForegrounds = 30, kDefaultForeground = 39,
                  kBackgrounds = 40, kDefaultBackground = 49, kBrightForegrounds = 90, kBrightBackgrounds = 100;
    if (number >= kForegrounds && number < kForegrounds + 8) {
      foreground = ibmOfAnsiColour(number - kForegrounds);
      brightForeground = false;
    } else if (number >= kBackgrounds && number < kBackgrounds + 8) {
      background = ibmOfAnsiColour(number - kBackgrounds);
    } else if (number >= kBrightForegrounds && number < kBrightForegrounds + 8) {
      foreground = ibmOfAnsiColour(number - kBrightForegrounds);
      brightForeground = true;
    } else if (number >= kBrightBackgrounds && number < kBrightBackgrounds + 8) {
      background = ibmOfAnsiColour(number - kBrightBackgrounds);
      blink = true;
    }
    switch (number) {
      case kReset:
        *this = Rendition{};
        return;
      case kBold:
        bold = true;
        return;
      case kFaint:
      case kNormalIntensity:
        bold = false;
        return;
      case kSlowBlink:
      case kFastBlink:
        blink = true;
        return;
      case kBlinkOff:
        blink = false;
        return;
      case kReverse:
        reverse = true;
        return;
      case kReverseOff:
        reverse = false;
        return;
      case kDefaultForeground:
        foreground = 7;
        brightForeground = false;
        return;
      case kDefaultBackground:
        background = 0;
        return;
      default:
        return;  // a rendition the screen does not have: as terminals, no change
    }
  }
};

Erased erasedPart(int number) {
  switch (number) {
    case 1:
      return Erased::toStart;
    case 2:
      return Erased::whole;
    default:
      return Erased::toEnd;
  }
}

class AnsiScanner final : public CopyableScanner<AnsiScanner> {
 public:
  AnsiScanner(Dialect dialect, const ReadingRules& rules)
      : CopyableScanner(rules), utf8_(dialect == Dialect::ansiUtf8) {}

  std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) override {
    if (utf8_) {
      decoded_.clear();
      decoded_.reserve(text.size());
      flushed_ = 0;
    }
    std::size_t shownFrom = 0;
    std::size_t at = text.find(kEscape);
    while (at != std::string_view::npos) {
      const std::string_view rest = text.substr(at);
      const std::size_t length = sequenceLength(rest);
      if (length == kCutShort) {
        if (!fileEnds) {
          showText(text.substr(shownFrom, at - shownFrom), true, pieces);
          return at;
        }
        break;
      }
      if (length == 0) {
        at = text.find(kEscape, at + 1);
        continue;
      }
      showText(text.substr(shownFrom, at - shownFrom), true, pieces);
      take(rest.substr(0, length), pieces);
      shownFrom = at + length;
      at = text.find(kEscape, shownFrom);
    }
    return shownFrom + showText(text.substr(shownFrom), fileEnds, pieces);
  }

  Bit7 bit7(const TextEnding& ending) const override {
    if (rules().bit7 == Bit7::asTheFileSays && iceColours_) {
      return Bit7::brightBackground;
    }
    return Scanner::bit7(ending);
  }

 private:
  static constexpr std::size_t kCutShort = static_cast<std::size_t>(-1);

  // The length of the escape sequence at the start of `text` (0: the ESC
  // starts none, and shows).
  static std::size_t sequenceLength(std::string_view text) {
    if (text.size() < 2) {
      return kCutShort;
    }
    if (text[1] != kControlSequence) {
      // ESC and one byte (ESC 7, ESC 8, ESC c ...): taken, and nothing drawn.
      return text[1] >= '0' && text[1] <= '~' ? 2 : 0;
    }
    // The final byte is at most at kLongestSequence - 1.
    const std::size_t end = std::min(text.size(), kLongestSequence);
    std::size_t at = 2;
    while (at < end && isParameterByte(text[at])) {
      ++at;
    }
    while (at < end && isIntermediateByte(text[at])) {
      ++at;
    }
    if (at == end) {
      return end < kLongestSequence ? kCutShort : 0;
    }
    return isFinalByte(text[at]) ? at + 1 : 0;
  }

  void take(std::string_view sequence, std::vector<Piece>& pieces) {
    if (sequence[1] != kControlSequence) {
      takeShort(sequence[1], pieces);
      return;
    }
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    const char final = sequence.back();
    if (awaitingHome_ && !(final == 'H' || final == 'f')) {
      met(Trap::clearingWithoutHome);
    }
    awaitingHome_ = false;
    if (parameters == kIceColoursMode && (final == 'h' || final == 'l')) {
      iceColours_ = final == 'h';
      return;
    }
    if (!parameters.empty() && !(parameters[0] >= '0' && parameters[0] <= ';')) {
      return;  // a private sequence: the screen has none of what they set
    }
    const Parameters numbers(parameters);
    const int first = numbers[0];
    const int count = std::max(first, 1);
    switch (final) {
      case 'm':
        for (const int number : numbers.numbers()) {
          rendition_.apply(number);
        }
        colour(rendition_.attribute(), pieces);
        return;
      case 'H':
      case 'f': {
        const int column = numbers.size() > 1 ? std::max(numbers[1], 1) : 1;
        other(CursorTo{count - 1, column - 1}, pieces);
        return;
      }
      case 'A':
        other(CursorBy{-count, 0}, pieces);
        return;
      case 'B':
        other(CursorBy{count, 0}, pieces);
        return;
      case 'C':
        other(CursorBy{0, count}, pieces);
        return;
      case 'D':
        other(CursorBy{0, -count}, pieces);
        return;
      case 'J':
        if (first == 2) {
          clearScreen(pieces);
          awaitingHome_ = true;
        } else {
          other(EraseInPage{erasedPart(first)}, pieces);
        }
        return;
      case 'K':
        other(EraseInRow{erasedPart(first)}, pieces);
        return;
      case 's':
        other(SaveCursor{}, pieces);
        return;
      case 'u':
        other(RestoreCursor{}, pieces);
        return;
      default:
        return;  // a sequence that changes nothing on a caller's screen
    }
  }

  void takeShort(char code, std::vector<Piece>& pieces) {
    switch (code) {
      case '7':
        other(SaveCursor{}, pieces);
        return;
      case '8':
        other(RestoreCursor{}, pieces);
        return;
      default:
        return;
    }
  }

  // Shows text between the codes and answers how much of it was taken; in
  // UTF-8, a character that the end of the text cuts short waits.
  std::size_t showText(std::string_view text, bool whole, std::vector<Piece>& pieces) {
    if (text.empty()) {
      return 0;
    }
    if (awaitingHome_ && text.find_first_not_of("\r\n") != std::string_view::npos) {
      met(Trap::clearingWithoutHome);
      awaitingHome_ = false;
    }
    if (!utf8_) {
      shown(text, pieces);
      return text.size();
    }
    return showUtf8(text, whole, pieces);
  }

  std::size_t showUtf8(std::string_view text, bool whole, std::vector<Piece>& pieces) {
    const std::size_t start = decoded_.size();
    std::size_t at = 0;
    while (at < text.size()) {
      const auto byte = static_cast<std::uint8_t>(text[at]);
      if (byte < 0x80) {
        decoded_.push_back(text[at]);
        ++at;
        continue;
      }
      if (!whole && cutShort(text.substr(at))) {
        break;
      }
      const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(text.substr(at));
      const auto glyph = character.codePoint ? dos_screen::byteOfGlyph(text.substr(at, character.length))
                                             : std::nullopt;
      at += character.length;
      const std::uint8_t shown = glyph.value_or(static_cast<std::uint8_t>(dos_screen::kNoGlyph));
      if (shown == dos_screen::kCarriageReturn || shown == dos_screen::kLineFeed || shown == dos_screen::kBackspace) {
        // The glyph of a byte that moves the cursor: a glyph all the same.
        flush(start, pieces);
        other(Repeat{shown, 1}, pieces);
        continue;
      }
      decoded_.push_back(static_cast<char>(shown));
    }
    flush(start, pieces);
    return at;
  }

  // The decoded text from `start` (or from the last flush) is shown.
  void flush(std::size_t start, std::vector<Piece>& pieces) {
    const std::size_t from = std::max(start, flushed_);
    if (decoded_.size() > from) {
      shown(std::string_view(decoded_).substr(from), pieces);
    }
    flushed_ = decoded_.size();
  }

  // Whether the text is a UTF-8 character that more bytes would complete.
  static bool cutShort(std::string_view text) {
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() >= length) {
      return false;
    }
    return std::all_of(text.begin() + 1, text.end(),
                       [](char byte) { return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80; });
  }

  bool utf8_;
  Rendition rendition_;
  bool iceColours_ = false;
  bool awaitingHome_ = false;
  std::string decoded_;  // the text of one scan in code page 437; the pieces point into it
  std::size_t flushed_ = 0;
};

// Text with characters of more than one byte, every one of them UTF-8.
bool isUtf8Text(std::string_view bytes) {
  bool wide = false;
  while (!bytes.empty()) {
    const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(bytes);
    if (!character.codePoint) {
      // A character that the end of the bytes read cuts short still counts.
      return bytes.size() < 4 && wide;
    }
    wide = wide || character.length > 1;
    bytes.remove_prefix(character.length);
  }
  return wide;
}

}  // namespace

std::unique_ptr<Scanner> ansiScanner(Dialect dialect, const ReadingRules& rules) {
  return std::make_unique<AnsiScanner>(dialect, rules);
}

void writeAnsiColour(const ColourChange& change, std::string& out) {
  dos_screen::appendSgrFor(change.attribute, out, change.bitSeven == Bit7::brightBackground);
}

bool holdsAnsiCodes(std::string_view bytes) { return bytes.find("\x1b[") != std::string_view::npos; }

bool holdsAnsiUtf8Codes(std::string_view bytes) { return holdsAnsiCodes(bytes) && isUtf8Text(bytes); }

}  // namespace dialects::detail
