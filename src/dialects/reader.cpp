#include "dialects/reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "dialects/dialect_table.h"
#include "dialects/sauce.h"
#include "dialects/scanner.h"

namespace dialects {

namespace detail {

Bit7 Scanner::bit7(const TextEnding& ending) const {
  if (rules_.bit7 != Bit7::asTheFileSays) {
    return rules_.bit7;
  }
  return ending.iceColours ? Bit7::brightBackground : Bit7::blink;
}

void Scanner::shownInColour(std::string_view bytes, std::vector<Piece>& pieces) {
  if (bytes.empty()) {
    return;
  }
  if (colourCarriedOver_) {
    const std::size_t glyph = bytes.find_first_not_of("\r\n");
    if (glyph != std::string_view::npos) {
      met(Trap::colourAcrossNewline);
      colourCarriedOver_ = false;
    }
  }
  // Where the reader resets the colour itself, the file that counts on it
  // is still one that another reader shows in the colour carried over.
  watchLineFeeds(bytes);
  if (attribute_ != kLightGrey && !rulesMet_.has(Rule::newlineReset) &&
      bytes.find(static_cast<char>(kLineFeed)) != std::string_view::npos) {
    met(Rule::newlineReset);
  }
  if (rules_.newlineReset == NewlineReset::none || attribute_ == kLightGrey) {
    pieces.emplace_back(ShownBytes{bytes});
    return;
  }
  resetAtLineFeeds(bytes, pieces);
}

// A colour other than light grey that a line feed carries over to text on
// the next line, with no code sent again there.
void Scanner::watchLineFeeds(std::string_view bytes) {
  if (attribute_ == kLightGrey || colourCarriedOver_) {
    return;
  }
  // Most text has no line feed: a forward find is a vector loop, a
  // backward one goes byte by byte.
  if (bytes.find(static_cast<char>(kLineFeed)) == std::string_view::npos) {
    return;
  }
  const std::size_t lineFeed = bytes.rfind(static_cast<char>(kLineFeed));
  if (bytes.find_first_not_of("\r\n", lineFeed) != std::string_view::npos) {
    met(Trap::colourAcrossNewline);
  } else {
    colourCarriedOver_ = true;
  }
}

void Scanner::resetAtLineFeeds(std::string_view bytes, std::vector<Piece>& pieces) {
  for (std::size_t lineFeed = bytes.find(static_cast<char>(kLineFeed)); lineFeed != std::string_view::npos;
       lineFeed = bytes.find(static_cast<char>(kLineFeed))) {
    pieces.emplace_back(ShownBytes{bytes.substr(0, lineFeed + 1)});
    bytes.remove_prefix(lineFeed + 1);
    if (rules_.newlineReset == NewlineReset::atEveryLineFeed || codeOnThisLine_) {
      codeOnThisLine_ = false;
      if (attribute_ != kLightGrey) {
        attribute_ = kLightGrey;
        pieces.emplace_back(Colour{attribute_});
      }
    }
  }
  if (!bytes.empty()) {
    pieces.emplace_back(ShownBytes{bytes});
  }
}

void Scanner::other(const Piece& piece, std::vector<Piece>& pieces) {
  colourCarriedOver_ = false;
  pieces.push_back(piece);
}

void Scanner::met(Trap trap) {
  if (std::ranges::find(traps_, trap) == traps_.end()) {
    traps_.push_back(trap);
  }
}

void Scanner::fail(std::string why) {
  if (!failure_) {
    failure_ = std::move(why);
  }
  ended_ = true;
}

}  // namespace detail

namespace {

using detail::Scanner;

constexpr char kEndOfFile = sauce::kEndOfText;
constexpr std::size_t kSauceLength = sauce::kLength;
// The most a SAUCE record and its comment block can take after byte 26:
// "COMNT", 255 lines of 64, the record.
constexpr std::size_t kLongestSauceTail = 5 + 255 * 64 + kSauceLength;

// Byte 26 and what follows it, as the rules take them: the text ends there,
// or only when a SAUCE record follows (the bytes after it are held back
// until that is known), or nowhere. The file's last bytes are kept to tell
// whether it ends in a SAUCE record.
class TextEndStage {
 public:
  explicit TextEndStage(TextEnd rule) : rule_(rule) {}

  /// The bytes of the part that are text; valid until the next call.
  std::string_view pass(std::string_view part) {
    keepTail(part);
    switch (state_) {
      case State::ended:
        afterEnd_ += part.size();
        return {};
      case State::holding:
        held_.append(part);
        return held_.size() > kLongestSauceTail ? release() : std::string_view{};
      case State::text:
        break;
    }
    return textOf(part);
  }

  /// The end of the file: bytes held back that turn out to be text.
  std::string_view finish() {
    ending_.sauce = tail_.size() == kSauceLength && tail_.starts_with(sauce::kId);
    ending_.iceColours = ending_.sauce && (static_cast<std::uint8_t>(tail_[sauce::kFlagsAt]) & sauce::kIceColoursFlag) != 0;
    ending_.columns = ending_.sauce ? sauceColumns() : 0;
    if (state_ != State::holding) {
      return {};
    }
    if (ending_.sauce) {
      ending_.endByte = true;
      return {};
    }
    // Held back in case a SAUCE record came: all of it is text after all.
    released_ = std::move(held_);
    held_.clear();
    state_ = State::text;
    return released_;
  }

  /// The dialect's own end code: nothing from here on is text.
  void stopText() {
    state_ = State::ended;
    ending_.endByte = true;
  }

  TextEnding ending() const { return ending_; }
  /// Byte 26 came, which the rule of the text's end answers for.
  bool endByteMet() const { return endByteMet_; }
  void readAs(TextEnd rule) { rule_ = rule; }
  /// Bytes after the end of the text, other than a SAUCE record.
  bool textAfterTheEnd() const { return afterEnd_ > (ending_.sauce ? kSauceLength : 0); }

  void newFile() {
    state_ = State::text;
    ending_ = {};
    tail_.clear();
    held_.clear();
    afterEnd_ = 0;
  }

 private:
  enum class State { text, holding, ended };

  std::string_view textOf(std::string_view part) {
    if (rule_ == TextEnd::nowhere && endByteMet_) {
      return part;  // byte 26 is text here, and was noted once
    }
    const std::size_t end = part.find(kEndOfFile);
    if (end == std::string_view::npos) {
      return part;
    }
    endByteMet_ = true;
    if (rule_ == TextEnd::nowhere) {
      return part;
    }
    if (rule_ == TextEnd::atByte26) {
      stopText();
      afterEnd_ = part.size() - end - 1;
      return part.substr(0, end);
    }
    state_ = State::holding;
    held_.assign(part.substr(end));
    return part.substr(0, end);
  }

  // Too much after byte 26 for a SAUCE record: byte 26 is a glyph and the
  // bytes after it text, up to the next byte 26.
  std::string_view release() {
    released_ = std::move(held_);
    held_.clear();
    state_ = State::text;
    const std::size_t next = released_.find(kEndOfFile, 1);
    if (next != std::string::npos) {
      state_ = State::holding;
      held_.assign(released_, next);
      released_.resize(next);
    }
    return released_;
  }

  int sauceColumns() const {
    if (static_cast<std::uint8_t>(tail_[sauce::kDataTypeAt]) != sauce::kCharacterArt) {
      return 0;
    }
    return static_cast<std::uint8_t>(tail_[sauce::kWidthAt]) | static_cast<std::uint8_t>(tail_[sauce::kWidthAt + 1]) << 8;
  }

  void keepTail(std::string_view part) {
    if (part.size() >= kSauceLength) {
      tail_.assign(part.substr(part.size() - kSauceLength));
      return;
    }
    tail_.append(part);
    if (tail_.size() > kSauceLength) {
      tail_.erase(0, tail_.size() - kSauceLength);
    }
  }

  TextEnd rule_;
  State state_ = State::text;
  TextEnding ending_;
  std::string tail_;      // the file's last bytes, at most a SAUCE record's length
  std::string held_;      // from byte 26 on, while it may start a SAUCE tail
  std::string released_;  // what was held, handed on as text
  std::size_t afterEnd_ = 0;
  bool endByteMet_ = false;  // in any file so far
};

// A dialect's scanner behind the text end, the codes cut in two by the end
// of a part held back as DOS's screen reader does.
class ScanningReader final : public Reader {
 public:
  ScanningReader(std::unique_ptr<Scanner> scanner, TextEnd textEnd)
      : scanner_(std::move(scanner)), textEnd_(textEnd) {}
  ScanningReader(const ScanningReader& from, const ReadingRules& rules)
      : scanner_(from.scanner_->copyReadingAs(rules)),
        textEnd_(from.textEnd_),
        held_(from.held_),
        heldFrom_(from.heldFrom_),
        ending_(from.ending_),
        endTraps_(from.endTraps_) {
    textEnd_.readAs(rules.textEnd);
  }

  void read(std::string_view part, std::vector<Piece>& pieces) override {
    pieces.clear();
    feed(textEnd_.pass(part), false, pieces);
  }

  void endFile(std::vector<Piece>& pieces) override {
    pieces.clear();
    feed(textEnd_.finish(), true, pieces);
    ending_ = textEnd_.ending();
    if (ending_.endByte && !ending_.sauce && textEnd_.textAfterTheEnd()) {
      noteLater(Trap::endByteWithoutSauce);
    }
    if (ending_.sauce) {
      noteLater(Trap::sauceRecord);
    }
    textEnd_.newFile();
    scanner_->newFile();
    heldFrom_ = held_.size();  // the pieces may point into it until the next call
  }

  Bit7 bit7() const override { return scanner_->bit7(ending_); }
  TextEnding ending() const override { return ending_; }

  const std::vector<Trap>& traps() const override {
    traps_ = scanner_->traps();
    for (const Trap trap : endTraps_) {
      if (std::ranges::find(traps_, trap) == traps_.end()) {
        traps_.push_back(trap);
      }
    }
    return traps_;
  }

  std::optional<std::string> failure() const override { return scanner_->failure(); }

  RulesMet rulesMet() const override {
    RulesMet met = scanner_->rulesMet();
    if (textEnd_.endByteMet()) {
      met.met(Rule::textEnd);
    }
    return met;
  }

  std::unique_ptr<Reader> copyReadingAs(const ReadingRules& rules) const override {
    return std::make_unique<ScanningReader>(*this, rules);
  }

 private:
  void feed(std::string_view text, bool fileEnds, std::vector<Piece>& pieces) {
    if (scanner_->ended()) {
      return;
    }
    held_.erase(0, heldFrom_);
    heldFrom_ = 0;
    if (held_.empty() && !fileEnds) {
      // Nothing was held back: the text is scanned where it is, and only a
      // code that its end cuts short is kept.
      const std::size_t heldFrom = scanner_->scan(text, false, pieces);
      held_.assign(text.substr(std::min(heldFrom, text.size())));
    } else {
      held_.append(text);
      heldFrom_ = scanner_->scan(held_, fileEnds, pieces);
    }
    if (scanner_->ended()) {
      textEnd_.stopText();
      heldFrom_ = held_.size();
    }
  }

  void noteLater(Trap trap) {
    if (std::ranges::find(endTraps_, trap) == endTraps_.end()) {
      endTraps_.push_back(trap);
    }
  }

  std::unique_ptr<Scanner> scanner_;
  TextEndStage textEnd_;
  std::string held_;
  std::size_t heldFrom_ = 0;
  TextEnding ending_;
  std::vector<Trap> endTraps_;
  mutable std::vector<Trap> traps_;
};

}  // namespace

std::unique_ptr<Reader> readerOf(Dialect dialect, const ReadingRules& rules) {
  return std::make_unique<ScanningReader>(entryOf(dialect).scanner(dialect, rules), rules.textEnd);
}

std::unique_ptr<Reader> readerOf(Dialect dialect) { return readerOf(dialect, definitionOf(dialect)); }

}  // namespace dialects
