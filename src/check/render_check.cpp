#include "check/render_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/row_queue.h"
#include "dos_screen/code_page_437.h"
#include "dos_screen/utf8.h"
#include "screen/caller_screen.h"

namespace check {

namespace {

using dialects::CellBytes;
using dialects::HostFinding;
using view::CallerScreen;
using view::kScreenColumns;
using view::ScreenCell;
using view::ScreenRow;

// A screen more than this many rows ahead of the other has its oldest
// rows compared with blank ones: the other can no longer catch up in a way
// the check could tell apart, and memory stays flat. That is looked at
// where every screen has read the file to the same byte, at every
// kMarkEvery bytes of it (a mark), wherever a part ends: so what the check
// finds depends on the file's bytes alone.
constexpr long long kLongestLag = 4096;
constexpr std::size_t kMarkEvery = 4096;
// While a host shares the file's own screen, a copy of that screen is
// kept, and the bytes read since: the copy is made afresh once they come
// to this many, seldom enough that copying costs nothing to speak of and
// memory is not given back and taken again at every piece.
constexpr std::size_t kBytesSinceTheCopy = 256 * 1024;
constexpr std::uint8_t kBit7 = 0x80;
constexpr std::uint8_t kFirstNotAscii = 0x80;
const ScreenRow kBlankRow{};

// A row as a UTF-8 terminal shows the bytes a host sends for its cells:
// each byte past 127 starts a character of one to four bytes, shown as its
// glyph where code page 437 has one and as kNoGlyph where not, so that
// the rest of the row moves left.
ScreenRow asAUtf8TerminalShows(const ScreenRow& row) {
  if (std::ranges::none_of(row, [](const ScreenCell& cell) { return cell.byte >= kFirstNotAscii; })) {
    return row;
  }
  std::array<char, kScreenColumns> bytes{};
  std::ranges::transform(row, bytes.begin(), [](const ScreenCell& cell) { return static_cast<char>(cell.byte); });
  const std::string_view text(bytes.data(), bytes.size());
  ScreenRow shown;
  shown.fill(ScreenCell{' ', row.back().attribute});
  std::size_t column = 0;
  for (std::size_t at = 0; at < row.size(); ++column) {
    if (row[at].byte < kFirstNotAscii) {
      shown[column] = row[at++];
      continue;
    }
    const dos_screen::Utf8Character character = dos_screen::firstCharacterOf(text.substr(at));
    const auto glyph =
        character.codePoint ? dos_screen::byteOfGlyph(text.substr(at, character.length)) : std::nullopt;
    shown[column] = ScreenCell{glyph.value_or(static_cast<std::uint8_t>(dos_screen::kNoGlyph)), row[at].attribute};
    at += character.length;
  }
  return shown;
}

}  // namespace

// The file's own screen against each host's, every screen reading each
// piece of the file in turn, the file's own first: so a host's row is
// mostly compared as it is handed on, with the meant row of its number,
// and waits in a queue only where the host runs ahead. Hosts that read the
// file alike share one screen. A host that reads the file's dialect under
// other rules shares the file's own screen for as long as the file puts
// none of the rules they differ in to the test; from the piece where it
// does, the host reads on with a screen of its own: a copy of the file's
// own as it stood a while before, which reads the bytes since (making the
// rows the file's own made, which are passed over) and then that piece.
class RenderCheck::Screens {
 public:
  Screens(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect,
          const std::vector<const dialects::Host*>& terminals)
      : meantRules_(dialects::definitionOf(dialect)), meant_([this](const ScreenRow& row) { takeMeantRow(row); }, dialect) {
    for (const dialects::Host* host : hosts) {
      if (terminals.empty() || host->role != dialects::Role::host) {
        judge(std::make_unique<HostFinding>(*host, dialect), dialect);
        continue;
      }
      for (const dialects::Host* terminal : terminals) {
        judge(std::make_unique<HostFinding>(*host, dialect, *terminal), dialect);
      }
    }
  }

  // The part is read up to each mark it holds.
  void show(std::string_view part) {
    while (!part.empty()) {
      const std::string_view piece = part.substr(0, kMarkEvery - read_ % kMarkEvery);
      read_ += piece.size();
      part.remove_prefix(piece.size());
      readPiece([piece](CallerScreen& screen) { screen.show(piece); }, piece, read_ % kMarkEvery == 0);
    }
  }

  void end() {
    readPiece(
        [](CallerScreen& screen) {
          screen.endFile();
          screen.finish();
        },
        {}, false);
    for (const auto& screen : screens_) {
      if (screen->screen) {
        compareTheRest(*screen);
        const CallerScreen& shown = *screen->screen;
        tellEnds(*screen, shown.rows(), shown.bit7(), shown.reader().failure());
      } else {
        const auto reader = meant_.reader().copyReadingAs(screen->rules);
        tellEnds(*screen, meant_.rows(), reader->bit7(), reader->failure());
      }
    }
    const int columns = meant_.reader().ending().columns;
    for (const auto& finding : findings_) {
      if (finding->terminal() && columns > finding->terminal()->terminal.columns) {
        finding->widerThanTheTerminal(columns);
      }
    }
  }

  std::vector<dialects::Trap> traps() const {
    std::vector<dialects::Trap> traps = meant_.reader().traps();
    if (meant_.rowEndedInLastColumn()) {
      traps.push_back(dialects::Trap::rowEndsInLastColumn);
    }
    return traps;
  }

  std::vector<const HostFinding*> findings() const {
    std::vector<const HostFinding*> findings;
    for (const auto& finding : findings_) {
      findings.push_back(finding.get());
    }
    return findings;
  }

 private:
  // Rows of the same number are held against each other. A screen's row
  // whose number was compared with a blank row, the other being too far
  // ahead, is passed over when it comes.
  struct ShownScreen {
    dialects::Dialect readAs;
    dialects::ReadingRules rules;
    bool decodesUtf8;
    std::unique_ptr<CallerScreen> screen;  // none while it shares the file's own
    RowQueue rows;           // its rows from the number `compared` on, where they wait
    long long shownEnd = 0;  // its rows so far
    long long compared = 0;  // the rows compared so far
    bool bit7MayDiffer = false;
    std::vector<HostFinding*> findings;  // of the hosts that read the file so
  };

  // The finding's host is judged on the screen of its reading, shared with
  // the hosts that read the file alike.
  void judge(std::unique_ptr<HostFinding> judged, dialects::Dialect dialect) {
    HostFinding& finding = *findings_.emplace_back(std::move(judged));
    const dialects::ReadingOfHost& reading = finding.reading();
    const auto alike = std::ranges::find_if(screens_, [&](const auto& screen) {
      return screen->readAs == reading.readAs && screen->rules == reading.rules &&
             screen->decodesUtf8 == reading.decodesUtf8;
    });
    ShownScreen& screen = alike != screens_.end() ? **alike : newScreen(reading, dialect);
    // Where both read bit 7 the same way whatever the file says, a cell
    // equal in its bytes is equal on the screen.
    screen.bit7MayDiffer =
        meantRules_.bit7 != reading.rules.bit7 || meantRules_.bit7 == dialects::Bit7::asTheFileSays;
    screen.findings.push_back(&finding);
  }

  // A screen of its own for a host that reads the file in another dialect
  // or through a UTF-8 terminal; one that reads the file's own shares the
  // file's own screen to start with.
  ShownScreen& newScreen(const dialects::ReadingOfHost& reading, dialects::Dialect dialect) {
    ShownScreen& shown = *screens_.emplace_back(std::make_unique<ShownScreen>());
    shown.readAs = reading.readAs;
    shown.rules = reading.rules;
    shown.decodesUtf8 = reading.decodesUtf8;
    if (reading.readAs == dialect && !reading.decodesUtf8) {
      sharing_.push_back(&shown);
    } else {
      shown.screen = std::make_unique<CallerScreen>(rowTakerOf(shown), reading.readAs, reading.rules);
    }
    return shown;
  }

  CallerScreen::RowTaker rowTakerOf(ShownScreen& screen) {
    if (screen.decodesUtf8) {
      return [this, &screen](const ScreenRow& row) { takeRow(screen, asAUtf8TerminalShows(row)); };
    }
    return [this, &screen](const ScreenRow& row) { takeRow(screen, row); };
  }

  // Every screen reads the same piece of the file (`read` does it), the
  // file's own first; at a mark, the lag is looked at.
  template <class Read>
  void readPiece(Read read, std::string_view piece, bool atMark) {
    keepACopyOfTheMeantScreen();
    read(meant_);
    partTheHostsTheFileTellsApart();
    for (const auto& screen : screens_) {
      if (screen->screen) {
        read(*screen->screen);
        compareTheWaitingRows(*screen);
        if (atMark) {
          compareTheRowsFarAhead(*screen);
        }
      } else {
        followMeant(*screen);
      }
    }
    forgetTheComparedMeantRows();
    if (sharedFrom_) {
      readSince_.append(piece);
    }
  }

  // A host shares the file's own screen: the copy it would start from.
  void keepACopyOfTheMeantScreen() {
    if (sharing_.empty()) {
      sharedFrom_.reset();
      readSince_ = {};
      return;
    }
    if (!sharedFrom_ || readSince_.size() >= kBytesSinceTheCopy) {
      sharedFrom_.emplace(meant_, [](const ScreenRow&) {}, meantRules_);
      readSince_.reserve(kBytesSinceTheCopy + kMarkEvery);
      readSince_.clear();
    }
  }

  // The piece the file's own screen has just read put a rule to the test
  // that a host sharing that screen takes otherwise: the host's screen
  // starts from the copy, reads on to where the piece starts, and then the
  // piece itself.
  void partTheHostsTheFileTellsApart() {
    if (sharing_.empty()) {
      return;
    }
    const dialects::RulesMet met = meant_.rulesMet();
    std::erase_if(sharing_, [&](ShownScreen* screen) {
      if (!met.tellApart(meantRules_, screen->rules)) {
        return false;
      }
      screen->screen = std::make_unique<CallerScreen>(*sharedFrom_, rowTakerOf(*screen), screen->rules);
      screen->shownEnd = sharedFrom_->rows();
      screen->screen->show(readSince_);
      return true;
    });
  }

  void tellEnds(const ShownScreen& screen, long long rowsShown, dialects::Bit7 bit7,
                const std::optional<std::string>& failure) const {
    for (HostFinding* finding : screen.findings) {
      finding->rows(meant_.rows(), rowsShown);
      finding->ends(meant_.bit7(), bit7, failure);
    }
  }

  void takeMeantRow(const ScreenRow& row) {
    meantRows_.push(row);
    ++meantEnd_;
  }

  long long meantFirst() const { return meantEnd_ - static_cast<long long>(meantRows_.size()); }
  // Row `number` of the file's own screen, which is held.
  const ScreenRow& meantRow(long long number) const {
    return meantRows_[static_cast<std::size_t>(number - meantFirst())];
  }

  // The meant rows every screen is past go.
  void forgetTheComparedMeantRows() {
    long long lowest = meantEnd_;
    for (const auto& screen : screens_) {
      lowest = std::min(lowest, screen->compared);
    }
    while (!meantRows_.empty() && meantFirst() < lowest) {
      meantRows_.pop();
    }
  }

  // A host that shares the file's own screen shows its rows: only the cells
  // with bit 7 set may look otherwise.
  void followMeant(ShownScreen& screen) {
    if (!screen.bit7MayDiffer) {
      screen.compared = meantEnd_;
      return;
    }
    for (; screen.compared < meantEnd_; ++screen.compared) {
      const ScreenRow& row = meantRow(screen.compared);
      compareBit7Cells(screen.findings, screen.compared, row, row);
    }
  }

  // A host's row is compared at once where its meant row is there and no
  // row of the host waits before it; otherwise it waits.
  void takeRow(ShownScreen& screen, const ScreenRow& row) {
    const long long number = screen.shownEnd++;
    if (number < screen.compared) {
      return;
    }
    if (number == screen.compared && number < meantEnd_) {
      compare(screen.findings, screen.bit7MayDiffer, number, meantRow(number), row);
      ++screen.compared;
      return;
    }
    screen.rows.push(row);
  }

  void compareTheWaitingRows(ShownScreen& screen) {
    for (; !screen.rows.empty() && screen.compared < meantEnd_; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, meantRow(screen.compared), screen.rows.front());
      screen.rows.pop();
    }
  }

  // At a mark, where one screen is more than kLongestLag rows ahead of
  // what is compared, its oldest rows are compared with blank ones until
  // it is no further ahead than that. Rows of the other wait only where
  // none of this one's do.
  void compareTheRowsFarAhead(ShownScreen& screen) {
    for (; meantEnd_ - screen.compared > kLongestLag; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, meantRow(screen.compared), kBlankRow);
    }
    for (; static_cast<long long>(screen.rows.size()) > kLongestLag; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, kBlankRow, screen.rows.front());
      screen.rows.pop();
    }
  }

  // At the end, with every meant row there: the rows of the longer screen
  // that the other lacks are compared with blank ones.
  void compareTheRest(ShownScreen& screen) {
    compareTheWaitingRows(screen);
    for (; screen.compared < meantEnd_; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, meantRow(screen.compared), kBlankRow);
    }
    for (; !screen.rows.empty(); ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, kBlankRow, screen.rows.front());
      screen.rows.pop();
    }
  }

  // Rows are compared whole first, as bytes; in a row that differs, the
  // cells are counted.
  static void compare(const std::vector<HostFinding*>& findings, bool bit7MayDiffer, long long row,
                      const ScreenRow& meant, const ScreenRow& shown) {
    static_assert(sizeof(ScreenCell) == 2 && sizeof(ScreenRow) == 2 * kScreenColumns);
    if (std::memcmp(meant.data(), shown.data(), sizeof(ScreenRow)) != 0) {
      const int differing = kScreenColumns - cellsAlike(meant, shown);
      const auto first = static_cast<std::size_t>(std::ranges::mismatch(meant, shown).in1 - meant.begin());
      for (HostFinding* finding : findings) {
        finding->differs(row + 1, static_cast<int>(first) + 1, CellBytes{meant[first].byte, meant[first].attribute},
                         CellBytes{shown[first].byte, shown[first].attribute}, differing);
      }
    }
    if (bit7MayDiffer) {
      compareBit7Cells(findings, row, meant, shown);
    }
  }

  // The cells with bit 7 set that are equal in their bytes, and the first
  // of them.
  static void compareBit7Cells(const std::vector<HostFinding*>& findings, long long row, const ScreenRow& meant,
                               const ScreenRow& shown) {
    const int alike = cellsAlike<kBit7OfCell>(meant, shown);
    if (alike == 0) {
      return;
    }
    std::size_t first = 0;
    while ((meant[first].attribute & kBit7) == 0 || meant[first] != shown[first]) {
      ++first;
    }
    for (HostFinding* finding : findings) {
      finding->sameWithBit7(row + 1, static_cast<int>(first) + 1,
                            CellBytes{meant[first].byte, meant[first].attribute}, alike);
    }
  }

  // The cells equal in their bytes, of those with every bit of `kWith`
  // set. Each cell is taken as one number and counted without a branch, in
  // a number as wide as a cell, which a row's cells never outgrow: so the
  // loop runs over several cells at a time.
  template <std::uint16_t kWith = 0>
  static int cellsAlike(const ScreenRow& meant, const ScreenRow& shown) {
    const auto* meantBytes = reinterpret_cast<const unsigned char*>(meant.data());
    const auto* shownBytes = reinterpret_cast<const unsigned char*>(shown.data());
    std::uint16_t alike = 0;
    for (std::size_t cell = 0; cell < sizeof(ScreenRow); cell += sizeof(ScreenCell)) {
      const std::uint16_t meantCell = cellAt(meantBytes, cell);
      alike += (meantCell == cellAt(shownBytes, cell)) & ((meantCell & kWith) == kWith);
    }
    return alike;
  }

  // Bit 7 of the attribute in a cell taken as one number: the attribute is
  // the cell's second byte.
  static constexpr std::uint16_t kBit7OfCell =
      std::endian::native == std::endian::little ? std::uint16_t{kBit7} << 8 : kBit7;

  // A cell's two bytes as one number, so that a loop compares cells whole.
  static std::uint16_t cellAt(const unsigned char* rowBytes, std::size_t at) {
    std::uint16_t cell = 0;
    std::memcpy(&cell, rowBytes + at, sizeof cell);
    return cell;
  }

  std::size_t read_ = 0;  // the file's bytes read so far
  dialects::ReadingRules meantRules_;
  RowQueue meantRows_;     // the file's own rows that a screen has yet to be held against
  long long meantEnd_ = 0;  // ... and the number of the next
  CallerScreen meant_;
  std::optional<CallerScreen> sharedFrom_;  // a copy of it, while a host shares it
  std::string readSince_;                   // ... and the bytes read since
  std::vector<std::unique_ptr<HostFinding>> findings_;  // in the order of the hosts
  std::vector<std::unique_ptr<ShownScreen>> screens_;
  std::vector<ShownScreen*> sharing_;  // of screens_, those that share the file's own
};

RenderCheck::RenderCheck(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect,
                         const std::vector<const dialects::Host*>& terminals)
    : screens_(std::make_unique<Screens>(hosts, dialect, terminals)) {}

RenderCheck::~RenderCheck() = default;

void RenderCheck::show(std::string_view part) { screens_->show(part); }

void RenderCheck::end() { screens_->end(); }

std::vector<dialects::Trap> RenderCheck::traps() const { return screens_->traps(); }

std::vector<const dialects::HostFinding*> RenderCheck::findings() const { return screens_->findings(); }

}  // namespace check
