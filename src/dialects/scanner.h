#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialects/reader.h"

// What the readers of every dialect share: the colour they have set, the
// colour going back to light grey at a newline where the rules say so, the
// traps met. Each dialect's scanner finds its own codes.
namespace dialects::detail {

inline constexpr std::uint8_t kLightGrey = 0x07;
inline constexpr std::uint8_t kBlinkBit = 0x80;
inline constexpr std::uint8_t kBrightBit = 0x08;
inline constexpr std::uint8_t kCarriageReturn = '\r';
inline constexpr std::uint8_t kLineFeed = '\n';

/// The IBM colour (0 black, 1 blue ... 6 brown, 7 light grey) of each of
/// ANSI's colours in its own order (0 black, 1 red ... 7 light grey).
inline constexpr std::uint8_t ibmOfAnsiColour(int ansi) {
  constexpr std::uint8_t kIbm[] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kIbm[ansi & 7];
}

class Scanner {
 public:
  explicit Scanner(const ReadingRules& rules) : rules_(rules) {}
  virtual ~Scanner() = default;
  Scanner& operator=(const Scanner&) = delete;

  /// This scanner as it stands, reading on as `rules` take the dialect.
  virtual std::unique_ptr<Scanner> copyReadingAs(const ReadingRules& rules) const = 0;

  /// Appends the pieces of `text` and answers where the bytes held back
  /// start: a code that the end of `text` cuts short, unless the file ends
  /// there. Bytes from there on are handed over again, with more after them.
  virtual std::size_t scan(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) = 0;
  /// The file's own end code came: nothing after it is text.
  bool ended() const { return ended_; }
  /// A new file starts (the colour carries over).
  virtual void newFile() { ended_ = false; }
  virtual Bit7 bit7(const TextEnding& ending) const;

  const std::vector<Trap>& traps() const { return traps_; }
  const std::optional<std::string>& failure() const { return failure_; }
  const RulesMet& rulesMet() const { return rulesMet_; }

 protected:
  Scanner(const Scanner&) = default;
  void readAs(const ReadingRules& rules) { rules_ = rules; }
  const ReadingRules& rules() const { return rules_; }
  void met(Rule rule) { rulesMet_.met(rule); }
  void metPipeNumber(int number) { rulesMet_.pipeNumber(number); }
  /// Whether the codes are taken at all; a byte that may start one (one of
  /// `codeStarts`) puts the rule to the test.
  bool takesCodesIn(std::string_view text, std::string_view codeStarts) {
    if (!rulesMet_.has(Rule::readsCodes) && std::ranges::any_of(codeStarts, [&](char start) {
          return text.find(start) != std::string_view::npos;
        })) {
      met(Rule::readsCodes);
    }
    return rules_.readsCodes;
  }
  std::uint8_t attribute() const { return attribute_; }

  /// Bytes shown as they stand, the newline resets applied.
  void shown(std::string_view bytes, std::vector<Piece>& pieces) {
    // Light grey with nothing carried over, most of a file: nothing to
    // watch or reset.
    if (attribute_ == kLightGrey && !colourCarriedOver_) {
      if (!bytes.empty()) {
        pieces.emplace_back(ShownBytes{bytes});
      }
      return;
    }
    shownInColour(bytes, pieces);
  }
  /// A colour code.
  void colour(std::uint8_t attribute, std::vector<Piece>& pieces) {
    attribute_ = attribute;
    codeOnThisLine_ = true;
    colourCarriedOver_ = false;
    pieces.emplace_back(Colour{attribute});
  }
  /// A piece that is neither text nor colour.
  void other(const Piece& piece, std::vector<Piece>& pieces);
  /// The screen cleared, the cursor sent home where the rules say so.
  void clearScreen(std::vector<Piece>& pieces) {
    met(Rule::clearingHomes);
    other(ClearScreen{rules_.clearingHomes}, pieces);
  }
  void met(Trap trap);
  void endText() { ended_ = true; }
  void fail(std::string why);

 private:
  void shownInColour(std::string_view bytes, std::vector<Piece>& pieces);
  void watchLineFeeds(std::string_view bytes);
  void resetAtLineFeeds(std::string_view bytes, std::vector<Piece>& pieces);

  ReadingRules rules_;
  RulesMet rulesMet_;
  std::uint8_t attribute_ = kLightGrey;
  bool codeOnThisLine_ = false;
  bool colourCarriedOver_ = false;  // a line feed in a colour, and no code since
  bool ended_ = false;
  std::vector<Trap> traps_;
  std::optional<std::string> failure_;
};

/// A scanner of the class `Own`, which copies as it stands.
template <class Own>
class CopyableScanner : public Scanner {
 public:
  using Scanner::Scanner;

  std::unique_ptr<Scanner> copyReadingAs(const ReadingRules& rules) const override {
    auto copy = std::make_unique<Own>(static_cast<const Own&>(*this));
    copy->readAs(rules);
    return copy;
  }
};

std::unique_ptr<Scanner> atCodeScanner(Dialect dialect, const ReadingRules& rules);
std::unique_ptr<Scanner> pipeCodeScanner(Dialect dialect, const ReadingRules& rules);
std::unique_ptr<Scanner> ctrlAScanner(Dialect dialect, const ReadingRules& rules);
std::unique_ptr<Scanner> avatarScanner(Dialect dialect, const ReadingRules& rules);

/// Whether `code` starts somewhere in the bytes and `follows` holds for
/// the `followLength` bytes after it: what each dialect's detector asks.
template <class Follows>
bool holds(std::string_view bytes, std::string_view code, std::size_t followLength, Follows follows) {
  for (std::size_t at = bytes.find(code); at != std::string_view::npos; at = bytes.find(code, at + 1)) {
    const std::string_view after = bytes.substr(at + code.size());
    if (after.size() >= followLength && follows(after)) {
      return true;
    }
  }
  return false;
}

/// Whether a file's first bytes hold a code of the dialect.
bool holdsAtCodes(std::string_view bytes);
bool holdsWildcatCodes(std::string_view bytes);
bool holdsPipeCodes(std::string_view bytes);
bool holdsWwivCodes(std::string_view bytes);
bool holdsCtrlACodes(std::string_view bytes);
bool holdsAvatarCodes(std::string_view bytes);
bool holdsAnsiCodes(std::string_view bytes);
bool holdsAnsiUtf8Codes(std::string_view bytes);
std::unique_ptr<Scanner> ansiScanner(Dialect dialect, const ReadingRules& rules);

}  // namespace dialects::detail
