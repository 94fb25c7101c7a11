// Pipe codes: "|" and two digits, a colour by its number; WWIV's reading
// takes one digit too, and "|#" and a digit, and the heart codes, as the
// caller's own colours, and byte 15 and two more as a macro (WWIV's
// common/output.cpp, bputs).
#include "dialects/colour_codes.h"
#include "dialects/scanner.h"
#include "dos_screen/text_colours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dialects::detail {

namespace {

constexpr char kPipe = '|';
constexpr char kHeart = '\x03';  // and any byte: a colour of the caller's table, or nothing
constexpr char kMacro = '\x0f';  // and two bytes: the host's own text
constexpr std::size_t kMacroLength = 3;
constexpr std::size_t kHeartLength = 2;
constexpr std::size_t kUserColourLength = 3;  // "|#" and a digit
constexpr char kUserColour = '#';
constexpr int kFirstBackground = 16;
constexpr int kFirstBlinkBackground = 24;
constexpr std::string_view kOwnClearing = "|CL";

// Every pipe code, made once: a row's colour is sent again at every row.
constexpr std::size_t kPipeCodeLength = 3;
constexpr auto kPipeCodes = [] {
  std::array<std::array<char, kPipeCodeLength>, kFirstBlinkBackground + 8> codes{};
  for (std::size_t code = 0; code < codes.size(); ++code) {
    codes[code] = {kPipe, static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
  }
  return codes;
}();

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool isCapital(char byte) { return byte >= 'A' && byte <= 'Z'; }

// The attribute after pipe colour `number` (at most 31).
std::uint8_t withPipeColour(std::uint8_t attribute, int number) {
  constexpr std::uint8_t kForeground = 0x0F;
  constexpr int kBackgroundShift = 4;
  if (number < kFirstBackground) {
    return static_cast<std::uint8_t>((attribute & ~kForeground) | number);
  }
  const bool blink = number >= kFirstBlinkBackground;
  const int background = number - (blink ? kFirstBlinkBackground : kFirstBackground);
  return static_cast<std::uint8_t>((attribute & kForeground) | background << kBackgroundShift |
                                   (blink ? kBlinkBit : 0));
}

class PipeCodeScanner final : public CopyableScanner<PipeCodeScanner> {
 public:
  PipeCodeScanner(Dialect dialect, const ReadingRules& rules)
      : CopyableScanner(rules), wwiv_(dialect == Dialect::wwiv) {}

  std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) override {
    const std::string_view starts = wwiv_ ? std::string_view("|\x03\x0f") : std::string_view("|");
    if (!takesCodesIn(text, starts)) {
      shown(text, pieces);
      return text.size();
    }
    std::size_t shownFrom = 0;
    std::size_t at = text.find_first_of(starts);
    while (at != std::string_view::npos) {
      const std::string_view rest = text.substr(at);
      if (rest.size() < kLongestCode && !fileEnds) {
        shown(text.substr(shownFrom, at - shownFrom), pieces);
        return at;
      }
      const std::size_t length = takeCode(rest, text.substr(shownFrom, at - shownFrom), pieces);
      if (length == 0) {
        at = text.find_first_of(starts, at + 1);
        continue;
      }
      shownFrom = at + length;
      at = text.find_first_of(starts, shownFrom);
    }
    shown(text.substr(shownFrom), pieces);
    return text.size();
  }

 private:
  static constexpr std::size_t kLongestCode = 3;

  // Takes the code at the start of `text`, after showing `before`, and
  // answers its length; 0 when none stands there (nothing is shown then).
  std::size_t takeCode(std::string_view text, std::string_view before, std::vector<Piece>& pieces) {
    if (text.size() >= 2 && isCapital(text[1]) && text.size() >= 3 && (isCapital(text[2]) || isDigit(text[2]))) {
      // In a dialect whose own codes these are, they are meant as codes.
      met(Rule::ownPipeCodes);
      if (!rules().ownPipeCodes) {
        met(Trap::pipeLooksLikeOwnCode);
        return 0;
      }
      shown(before, pieces);
      if (text.starts_with(kOwnClearing)) {
        clearScreen(pieces);
      }
      return kLongestCode;  // the host's own text (a name, a date) stands there instead
    }
    if (wwiv_ && text[0] == kMacro) {
      if (text.size() < kMacroLength) {
        return 0;
      }
      shown(before, pieces);
      return kMacroLength;
    }
    // The caller's own colour table: no colour that the file can know. A
    // heart takes whatever byte follows it.
    if (wwiv_ && text[0] == kHeart) {
      if (text.size() < kHeartLength) {
        return 0;
      }
      shown(before, pieces);
      return kHeartLength;
    }
    if (wwiv_ && text.substr(1).starts_with(kUserColour)) {
      if (text.size() < kUserColourLength || !isDigit(text[kUserColourLength - 1])) {
        return 0;
      }
      shown(before, pieces);
      return kUserColourLength;
    }
    const std::size_t digits = digitsAt(text);
    if (digits == 0) {
      return 0;
    }
    int number = 0;
    for (std::size_t at = 1; at <= digits; ++at) {
      number = number * 10 + (text[at] - '0');
    }
    if (number >= kFirstBlinkBackground) {
      met(Trap::pipePastItsRange);
    }
    metPipeNumber(number);
    if (number > rules().highestPipe) {
      return 0;
    }
    shown(before, pieces);
    colour(withPipeColour(attribute(), number), pieces);
    return digits + 1;
  }

  // How many digits after the "|" make its number: two, or in WWIV's
  // reading one where no second follows.
  std::size_t digitsAt(std::string_view text) const {
    if (text.size() < 2 || !isDigit(text[1])) {
      return 0;
    }
    if (text.size() >= 3 && isDigit(text[2])) {
      return 2;
    }
    return wwiv_ ? 1 : 0;
  }

  bool wwiv_;
};

}  // namespace

std::unique_ptr<Scanner> pipeCodeScanner(Dialect dialect, const ReadingRules& rules) {
  return std::make_unique<PipeCodeScanner>(dialect, rules);
}

// |00-|15 set the foreground, |16-|23 the background, |24-|31 the
// background with bit 7; always two digits, as WWIV reads at most two
// (Mystic's bbs_io.pas, WWIV's output.cpp). A reader may take a foreground
// code for a steady one: where bit 7 is set the background follows it.
void writePipeColour(const ColourChange& change, std::string& out) {
  using dos_screen::kBackgroundBits;
  using dos_screen::kForegroundBits;
  const std::uint8_t attribute = change.attribute;
  const bool blinks = (attribute & kBlinkBit) != 0;
  const bool foregroundChanged =
      !change.reader || change.foregroundUnknown || (*change.reader & kForegroundBits) != (attribute & kForegroundBits);
  constexpr std::uint8_t kBackgroundAndBitSeven = kBackgroundBits | kBlinkBit;
  const bool backgroundChanged =
      !change.reader || (*change.reader & kBackgroundAndBitSeven) != (attribute & kBackgroundAndBitSeven);
  if (foregroundChanged) {
    out.append(kPipeCodes[attribute & kForegroundBits].data(), kPipeCodeLength);
  }
  if (backgroundChanged || (foregroundChanged && blinks)) {
    const int background = (attribute & kBackgroundBits) >> dos_screen::kBackgroundShift;
    const int code = (blinks ? kFirstBlinkBackground : kFirstBackground) + background;
    out.append(kPipeCodes[static_cast<std::size_t>(code)].data(), kPipeCodeLength);
  }
}

// |00-|23: no code of Mystic's sets bit 7.
std::uint8_t nearestMysticAttribute(std::uint8_t attribute) { return attribute & ~kBlinkBit; }

bool holdsPipeCodes(std::string_view bytes) {
  return holds(bytes, "|", 2, [](std::string_view after) { return isDigit(after[0]) && isDigit(after[1]); });
}

// WWIV's heart code too: byte 3 and a digit.
bool holdsWwivCodes(std::string_view bytes) {
  return holdsPipeCodes(bytes) || holds(bytes, "\x03", 1, [](std::string_view after) { return isDigit(after[0]); });
}

}  // namespace dialects::detail
