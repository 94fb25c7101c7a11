// "@X" and two hexadecimal digits (the bulletin's own codes), Wildcat's "@"
// two digits "@", and "@CLS@" in both.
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

bool isUpperHexDigit(char byte) { return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F'); }

constexpr std::string_view kClearScreen = "@CLS@";
constexpr std::uint8_t kSaveCode = 0x00;
constexpr std::uint8_t kRestoreCode = 0xFF;
constexpr int kDigitBits = 4;

enum class DigitKind { upper, lower, other };

DigitKind kindOf(char byte) {
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F')) {
    return DigitKind::upper;
  }
  return byte >= 'a' && byte <= 'f' ? DigitKind::lower : DigitKind::other;
}

std::uint8_t valueOf(char digit) {
  if (digit >= '0' && digit <= '9') {
    return static_cast<std::uint8_t>(digit - '0');
  }
  return static_cast<std::uint8_t>((digit | 0x20) - 'a' + 10);
}

constexpr std::int8_t kNoDigit = -1;

// Each byte's value as an uppercase hexadecimal digit, or kNoDigit.
constexpr std::array<std::int8_t, 256> kUpperDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNoDigit);
  for (std::int8_t digit = 0; digit < 10; ++digit) {
    values['0' + digit] = digit;
  }
  for (std::int8_t digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<std::int8_t>(10 + digit);
  }
  return values;
}();

// A byte that a reader counting non-digits as 0 still takes into a code:
// a printable one, so that a line end is never part of a code.
bool printable(char byte) { return byte > ' ' && byte < '\x7f'; }

class AtCodeScanner final : public CopyableScanner<AtCodeScanner> {
 public:
  AtCodeScanner(Dialect dialect, const ReadingRules& rules)
      : CopyableScanner(rules), wildcat_(dialect == Dialect::wildcat) {}

  std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) override {
    if (!takesCodesIn(text, "@")) {
      shown(text, pieces);
      return text.size();
    }
    std::size_t shownFrom = 0;
    std::size_t at = text.find('@');
    while (at != std::string_view::npos && !ended()) {
      const std::string_view rest = text.substr(at);
      if (const auto attribute = plainColourCode(rest)) {
        shown(text.substr(shownFrom, at - shownFrom), pieces);
        colour(*attribute, pieces);
        shownFrom = at + kCodeLength;
        at = text.find('@', shownFrom);
        continue;
      }
      const std::size_t length = codeLength(rest);
      if (length == kCutShort && !fileEnds) {
        shown(text.substr(shownFrom, at - shownFrom), pieces);
        return at;
      }
      if (length == kCutShort || length == 0) {
        if (startsNoCodeAtAll(rest)) {
          met(Trap::loneAt);
        }
        met(Rule::loneAt);
        if (rules().loneAt == LoneAt::dropped) {
          shown(text.substr(shownFrom, at - shownFrom), pieces);
          shownFrom = at + 1;
        }
        at = text.find('@', at + 1);
        continue;
      }
      shown(text.substr(shownFrom, at - shownFrom), pieces);
      take(rest.substr(0, length), pieces);
      shownFrom = at + length;
      at = text.find('@', shownFrom);
    }
    if (!ended()) {
      shown(text.substr(shownFrom), pieces);
    }
    return text.size();
  }

 private:
  static constexpr std::size_t kCutShort = static_cast<std::size_t>(-1);
  static constexpr std::size_t kCodeLength = 4;  // "@X1F", "@1F@"

  // Nearly every code of a bulletin: "@X" and two uppercase digits, read
  // alike by every rule, taken at once. Anything else goes the long way.
  std::optional<std::uint8_t> plainColourCode(std::string_view text) const {
    if (wildcat_ || text.size() < kCodeLength || text[1] != 'X') {
      return std::nullopt;
    }
    const std::int8_t background = kUpperDigitValues[static_cast<std::uint8_t>(text[2])];
    const std::int8_t foreground = kUpperDigitValues[static_cast<std::uint8_t>(text[3])];
    if (background == kNoDigit || foreground == kNoDigit) {
      return std::nullopt;
    }
    const auto attribute = static_cast<std::uint8_t>(background << kDigitBits | foreground);
    if (attribute == kSaveCode || attribute == kRestoreCode) {
      return std::nullopt;
    }
    return attribute;
  }

  // The length of the code at the start of `text` (0: none; kCutShort: the
  // end of the text may have cut one short).
  std::size_t codeLength(std::string_view text) {
    if (text.starts_with(kClearScreen)) {
      return kClearScreen.size();
    }
    if (text.size() < kClearScreen.size() && kClearScreen.starts_with(text)) {
      return kCutShort;
    }
    const std::size_t digitsAt = wildcat_ ? 1 : 2;
    if (!wildcat_ && !text.starts_with("@X")) {
      return text.size() < 2 ? kCutShort : 0;
    }
    for (std::size_t digit = digitsAt; digit < digitsAt + 2; ++digit) {
      if (digit >= text.size()) {
        return kCutShort;
      }
      if (!takenAsDigit(text[digit])) {
        return 0;
      }
    }
    if (wildcat_) {
      if (text.size() < 4) {
        return kCutShort;
      }
      return text[3] == '@' ? kCodeLength : 0;
    }
    return kCodeLength;
  }

  // An "@" that starts nothing like a code: not "@X", nor in Wildcat's
  // codes "@", two letters or digits and "@".
  bool startsNoCodeAtAll(std::string_view text) const {
    if (!wildcat_) {
      return !text.starts_with("@X");
    }
    const auto alike = [](char byte) { return kindOf(byte) != DigitKind::other; };
    return text.size() < 4 || !alike(text[1]) || !alike(text[2]) || text[3] != '@';
  }

  bool takenAsDigit(char byte) {
    switch (kindOf(byte)) {
      case DigitKind::upper:
        return true;
      case DigitKind::lower:
        met(Trap::lowercaseHex);
        met(Rule::hexCase);
        return rules().hexCase != HexCase::upperOnly;
      case DigitKind::other:
        met(Rule::nonHexDigit);
        return rules().nonHexDigit == NonHexDigit::readAsZero && printable(byte);
    }
    return false;
  }

  void take(std::string_view code, std::vector<Piece>& pieces) {
    if (code == kClearScreen) {
      clearScreen(pieces);
      return;
    }
    const std::size_t digitsAt = wildcat_ ? 1 : 2;
    std::uint8_t attribute = 0;
    for (std::size_t digit = digitsAt; digit < digitsAt + 2; ++digit) {
      const char byte = code[digit];
      if (kindOf(byte) == DigitKind::lower) {
        if (rules().hexCase == HexCase::lowerFailsPicture) {
          fail("lowercase hexadecimal digits in a colour code");
          return;
        }
      }
      const std::uint8_t value = kindOf(byte) == DigitKind::other ? 0 : valueOf(byte);
      attribute = static_cast<std::uint8_t>(attribute << kDigitBits | value);
    }
    if (!wildcat_ && (attribute == kSaveCode || attribute == kRestoreCode)) {
      met(Trap::saveOrRestoreCode);
      met(Rule::saveAndRestoreCodes);
      if (rules().saveAndRestoreCodes) {
        if (attribute == kSaveCode) {
          saved_ = this->attribute();
        } else {
          colour(saved_, pieces);
        }
        return;
      }
    }
    colour(attribute, pieces);
  }

  bool wildcat_;
  std::uint8_t saved_ = kLightGrey;
};

}  // namespace

std::unique_ptr<Scanner> atCodeScanner(Dialect dialect, const ReadingRules& rules) {
  return std::make_unique<AtCodeScanner>(dialect, rules);
}

namespace {

// Two uppercase hexadecimal digits: the background, then the foreground.
void appendHexAttribute(std::uint8_t attribute, std::string& out) {
  constexpr std::string_view kUppercaseHex = "0123456789ABCDEF";
  out += kUppercaseHex[attribute >> kDigitBits];
  out += kUppercaseHex[attribute & dos_screen::kForegroundBits];
}

}  // namespace

void writeAtColour(const ColourChange& change, std::string& out) {
  out += "@X";
  appendHexAttribute(change.attribute, out);
}

void writeWildcatColour(const ColourChange& change, std::string& out) {
  out += '@';
  appendHexAttribute(change.attribute, out);
  out += '@';
}

// @X00 and @XFF are "save" and "restore the attribute" on PCBoard's
// family of hosts: the cells get the attribute one bright bit away.
std::uint8_t nearestAtAttribute(std::uint8_t attribute) {
  return attribute == kSaveCode || attribute == kRestoreCode ? attribute ^ dos_screen::kBrightBit : attribute;
}

bool holdsAtCodes(std::string_view bytes) {
  return holds(bytes, "@X", 2,
               [](std::string_view after) { return isUpperHexDigit(after[0]) && isUpperHexDigit(after[1]); });
}

bool holdsWildcatCodes(std::string_view bytes) {
  return holds(bytes, "@", 3, [](std::string_view after) {
    return isUpperHexDigit(after[0]) && isUpperHexDigit(after[1]) && after[2] == '@';
  });
}

}  // namespace dialects::detail
