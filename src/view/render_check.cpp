#include "view/render_check.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "screen/caller_screen.h"
#include "view/chunk_feed.h"
#include "view/meant_rows.h"
#include "view/row_queue.h"
#include "view/spares.h"

namespace view {

namespace {

using dialects::CellBytes;
using dialects::HostFinding;

// A screen more than this many rows ahead of the other has its oldest
// rows compared with blank ones: the other can no longer catch up in a way
// the check could tell apart, and memory stays flat. That is looked at
// where both screens have read the file to the same byte, at every
// kMarkEvery bytes of it (a mark), wherever a part or a chunk ends: so
// what the check finds depends on the file's bytes alone.
constexpr long long kLongestLag = 4096;
constexpr std::size_t kMarkEvery = 4096;
// The file's own screen reads at most this many chunks ahead of the
// slowest host's.
constexpr long long kChunksAhead = 2;
constexpr std::uint8_t kBit7 = 0x80;
const ScreenRow kBlankRow{};
// What one core caches at a time: what one thread writes and what the
// others read are kept a cache line apart.
constexpr std::size_t kCacheLine = 64;

}  // namespace

// The file's own screen against each host's, the rows compared as the
// hosts' screens hand them on. Hosts that read the file alike share one
// screen. A host that reads the file's dialect under other rules shares
// the file's own screen for as long as the file puts none of the rules
// they differ in to the test; from the chunk where it does, the host reads
// on with a screen of its own, copied from the file's own screen as it
// stood at that chunk's start. The file's own screen reads each part as it
// comes, on this thread, and hands the chunks it has read on to the hosts'
// screens, each of which reads them on a thread of its own, at its own
// pace: the meant rows a chunk's rows are held against are there already,
// and its marks tell how many of them were made by each.
class RenderCheck::Screens {
 public:
  Screens(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect, Chunking chunking)
      : chunking_(chunking),
        spareBytes_(2 * chunking.bytes),
        spareRows_(2 * chunking.rows),
        meantRules_(dialects::definitionOf(dialect)),
        meant_([this](const ScreenRow& row) { meantIncoming_.push_back(row); }, dialect) {
    for (const dialects::Host* host : hosts) {
      HostFinding& finding = findings_.emplace_back(std::make_unique<FindingOfItsOwn>(*host, dialect))->finding;
      const dialects::ReadingOfHost& reading = finding.reading();
      const auto alike = std::ranges::find_if(screens_, [&](const auto& screen) {
        return screen->readAs == reading.readAs && screen->rules == reading.rules;
      });
      ShownScreen& screen = alike != screens_.end() ? **alike : newScreen(reading, dialect);
      // Where both read bit 7 the same way whatever the file says, a cell
      // equal in its bytes is equal on the screen.
      screen.bit7MayDiffer =
          meantRules_.bit7 != reading.rules.bit7 || meantRules_.bit7 == dialects::Bit7::asTheFileSays;
      screen.findings.push_back(&finding);
    }
    chunk_ = spareBytes_.take();
    meantIncoming_ = spareRows_.take();
    keepTheMeantScreenAtChunkStart();
  }

  ~Screens() {
    if (feed_) {
      feed_->stop();
    }
    for (std::thread& taker : takers_) {
      taker.join();
    }
  }
  Screens(const Screens&) = delete;
  Screens& operator=(const Screens&) = delete;

  // The part is read up to each mark it holds, and the meant rows made by
  // then noted for the hosts' screens.
  void show(std::string_view part) {
    while (!part.empty()) {
      const std::string_view piece = part.substr(0, kMarkEvery - read_ % kMarkEvery);
      meant_.show(piece);
      chunk_.append(piece);
      read_ += piece.size();
      part.remove_prefix(piece.size());
      if (read_ % kMarkEvery == 0) {
        marks_.push_back(Mark{chunk_.size(), meantMade()});
      }
    }
    if (chunk_.size() >= chunking_.bytes || meantIncoming_.size() >= chunking_.rows) {
      handOnChunk(false);
    }
  }

  void end() {
    meant_.endFile();
    meant_.finish();
    handOnChunk(true);
    feed_->waitForTakers();
    for (const auto& screen : screens_) {
      if (screen->screen) {
        const CallerScreen& shown = *screen->screen;
        tellEnds(*screen, shown.rows(), shown.bit7(), shown.reader().failure());
      } else {
        const auto reader = meant_.reader().copyReadingAs(screen->rules);
        tellEnds(*screen, meant_.rows(), reader->bit7(), reader->failure());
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
      findings.push_back(&finding->finding);
    }
    return findings;
  }

 private:
  // Each written by its screen's thread, row after row, on cache lines of
  // its own.
  struct alignas(kCacheLine) FindingOfItsOwn {
    FindingOfItsOwn(const dialects::Host& host, dialects::Dialect dialect) : finding(host, dialect) {}
    HostFinding finding;
  };
  // Rows of the same number are held against each other. A screen's row
  // whose number was compared with a blank row, the other being too far
  // ahead, is passed over when it comes.
  struct alignas(kCacheLine) ShownScreen {
    dialects::Dialect readAs;
    dialects::ReadingRules rules;
    std::unique_ptr<CallerScreen> screen;  // none while it shares the file's own
    MeantRowsHeld meant;
    long long meantReady = 0;  // the meant rows made by the end of what the screen reads now
    RowQueue rows;             // its rows from the number `compared` on, where they wait
    long long shownEnd = 0;    // its rows so far
    long long compared = 0;    // the rows compared so far
    bool bit7MayDiffer = false;
    std::vector<HostFinding*> findings;  // of the hosts that read the file so
  };

  // Where a chunk reaches a mark, and the meant rows made by then.
  struct Mark {
    std::size_t offset;  // in the chunk's bytes
    long long meantEnd;
  };

  // What a host's screen reads at a time: a chunk of the file, the meant
  // rows as far as the file's own screen has handed them on once it has
  // read the chunk, the marks in it, and the hosts that the chunk parts
  // from the file's own screen.
  struct Chunk {
    Chunk(Spares<std::string>& spares, std::string taken) : bytes(std::move(taken)), spares(spares) {}
    ~Chunk() { spares.giveBack(std::move(bytes)); }
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    std::string bytes;
    Spares<std::string>& spares;
    std::shared_ptr<const MeantRows> meant;
    std::vector<Mark> marks;
    bool last = false;  // the file ends with it
    std::vector<const ShownScreen*> parting;  // the hosts' screens, which read on from...
    std::shared_ptr<const CallerScreen> meantAtStart;  // ... the file's own as it stood at the chunk's start
  };

  // A screen of its own for a host that reads the file in another dialect;
  // one that reads the file's own shares the file's own screen to start with.
  ShownScreen& newScreen(const dialects::ReadingOfHost& reading, dialects::Dialect dialect) {
    ShownScreen& shown = *screens_.emplace_back(std::make_unique<ShownScreen>());
    shown.readAs = reading.readAs;
    shown.rules = reading.rules;
    if (reading.readAs == dialect) {
      sharing_.push_back(&shown);
    } else {
      shown.screen = std::make_unique<CallerScreen>(rowTakerOf(shown), reading.readAs, reading.rules);
    }
    return shown;
  }

  static CallerScreen::RowTaker rowTakerOf(ShownScreen& screen) {
    return [&screen](const ScreenRow& row) { takeRow(screen, row); };
  }

  void tellEnds(const ShownScreen& screen, long long rowsShown, dialects::Bit7 bit7,
                const std::optional<std::string>& failure) const {
    for (HostFinding* finding : screen.findings) {
      finding->rows(meant_.rows(), rowsShown);
      finding->ends(meant_.bit7(), bit7, failure);
    }
  }

  long long meantMade() const { return meantHandedOn_ + static_cast<long long>(meantIncoming_.size()); }

  // The chunk the file's own screen has read since the last one goes to
  // the hosts' screens, with the meant rows it made, its marks and the
  // hosts it parts from the file's own screen. The hosts' threads start
  // with the first.
  void handOnChunk(bool last) {
    if (!feed_) {
      startTakers();
    }
    auto chunk = std::make_unique<Chunk>(spareBytes_, std::exchange(chunk_, spareBytes_.take()));
    chunk->meant = std::shared_ptr<MeantRows>(new MeantRows{meantHandedOn_, std::move(meantIncoming_)},
                                              [this](MeantRows* rows) {
                                                spareRows_.giveBack(std::move(rows->rows));
                                                delete rows;
                                              });
    meantHandedOn_ = chunk->meant->end();
    meantIncoming_ = spareRows_.take();
    chunk->marks = std::exchange(marks_, {});
    chunk->last = last;
    if (meantAtChunkStart_) {
      partTheHostsTheFileTellsApart(*chunk);
    }
    keepTheMeantScreenAtChunkStart();
    const Chunk& handedOn = *chunk;
    feed_->publish(std::move(chunk));
    for (const std::size_t taker : takenHere_) {
      readChunk(*screens_[taker], handedOn);
      feed_->done(taker);
    }
  }

  // A thread for each host's screen; where one cannot be started, this
  // thread reads that screen's chunks as it hands them on.
  void startTakers() {
    feed_ = std::make_unique<ChunkFeed<Chunk>>(screens_.size(), kChunksAhead);
    for (std::size_t taker = 0; taker < screens_.size(); ++taker) {
      try {
        takers_.emplace_back([this, taker] { takeChunks(taker); });
      } catch (const std::system_error&) {
        takenHere_.push_back(taker);
      }
    }
  }

  void takeChunks(std::size_t taker) {
    ShownScreen& screen = *screens_[taker];
    for (long long index = 0;; ++index) {
      const Chunk* chunk = feed_->take(index);
      if (!chunk) {
        return;
      }
      readChunk(screen, *chunk);
      const bool last = chunk->last;
      feed_->done(taker);
      if (last) {
        return;
      }
    }
  }

  // The chunk the file's own screen has just read put a rule to the test
  // that a host sharing that screen takes otherwise: the host's screen
  // starts as the file's own stood at the chunk's start, and reads the
  // chunk itself.
  void partTheHostsTheFileTellsApart(Chunk& chunk) {
    const dialects::RulesMet met = meant_.rulesMet();
    std::erase_if(sharing_, [&](const ShownScreen* screen) {
      if (!met.tellApart(meantRules_, screen->rules)) {
        return false;
      }
      chunk.parting.push_back(screen);
      chunk.meantAtStart = meantAtChunkStart_;
      return true;
    });
  }

  // Where a host still shares the file's own screen, a copy of it as it
  // stands, for the host to read on from should the next chunk part them.
  void keepTheMeantScreenAtChunkStart() {
    meantAtChunkStart_ = sharing_.empty() ? nullptr
                                          : std::make_shared<const CallerScreen>(
                                                meant_, [](const ScreenRow&) {}, meantRules_);
  }

  // On the screen's own thread.
  static void readChunk(ShownScreen& screen, const Chunk& chunk) {
    screen.meant.add(chunk.meant);
    if (std::ranges::find(chunk.parting, &screen) != chunk.parting.end()) {
      screen.screen = std::make_unique<CallerScreen>(*chunk.meantAtStart, rowTakerOf(screen), screen.rules);
      screen.shownEnd = chunk.meantAtStart->rows();
    }
    if (screen.screen) {
      readOnItsOwn(screen, chunk);
    } else {
      followMeant(screen);
    }
    screen.meant.forgetBefore(screen.compared);
  }

  // The screen reads the chunk up to each mark, its rows held against the
  // meant rows made by then, and the lag looked at there; then the rest of
  // the chunk, up to where the file's own screen has read it.
  static void readOnItsOwn(ShownScreen& screen, const Chunk& chunk) {
    const std::string_view bytes = chunk.bytes;
    std::size_t read = 0;
    for (const Mark& mark : chunk.marks) {
      readUpTo(screen, bytes.substr(read, mark.offset - read), mark.meantEnd);
      compareTheRowsFarAhead(screen);
      read = mark.offset;
    }
    readUpTo(screen, bytes.substr(read), chunk.meant->end());
    if (chunk.last) {
      screen.screen->endFile();
      screen.screen->finish();
      compareTheRest(screen);
    }
  }

  // Reads `bytes`, by the end of which the file's own screen had made
  // `meantEnd` rows.
  static void readUpTo(ShownScreen& screen, std::string_view bytes, long long meantEnd) {
    screen.meantReady = meantEnd;
    compareTheWaitingRows(screen);
    screen.screen->show(bytes);
  }

  // A host that shares the file's own screen shows its rows: only the cells
  // with bit 7 set may look otherwise.
  static void followMeant(ShownScreen& screen) {
    if (!screen.bit7MayDiffer) {
      screen.compared = screen.meant.end();
      return;
    }
    for (; screen.compared < screen.meant.end(); ++screen.compared) {
      const ScreenRow& row = screen.meant.row(screen.compared);
      compareBit7Cells(screen.findings, screen.compared, row, row);
    }
  }

  // A host's row is compared at once where its meant row is ready and no
  // row of the host waits before it; otherwise it waits.
  static void takeRow(ShownScreen& screen, const ScreenRow& row) {
    const long long number = screen.shownEnd++;
    if (number < screen.compared) {
      return;
    }
    if (number == screen.compared && number < screen.meantReady) {
      compare(screen.findings, screen.bit7MayDiffer, number, screen.meant.row(number), row);
      ++screen.compared;
      return;
    }
    screen.rows.push(row);
  }

  static void compareTheWaitingRows(ShownScreen& screen) {
    for (; !screen.rows.empty() && screen.compared < screen.meantReady; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, screen.meant.row(screen.compared),
              screen.rows.front());
      screen.rows.pop();
    }
  }

  // At a mark, where one screen is more than kLongestLag rows ahead of
  // what is compared, its oldest rows are compared with blank ones until
  // it is no further ahead than that. Rows of the other wait only where
  // none of this one's do.
  static void compareTheRowsFarAhead(ShownScreen& screen) {
    for (; screen.meantReady - screen.compared > kLongestLag; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, screen.meant.row(screen.compared), kBlankRow);
    }
    for (; static_cast<long long>(screen.rows.size()) > kLongestLag; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, kBlankRow, screen.rows.front());
      screen.rows.pop();
    }
  }

  // At the end, with every meant row ready: the rows of the longer screen
  // that the other lacks are compared with blank ones.
  static void compareTheRest(ShownScreen& screen) {
    compareTheWaitingRows(screen);
    for (; screen.compared < screen.meantReady; ++screen.compared) {
      compare(screen.findings, screen.bit7MayDiffer, screen.compared, screen.meant.row(screen.compared), kBlankRow);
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

  Chunking chunking_;
  // Before what holds chunks and meant rows, which give theirs back. Each
  // has room for twice a chunk, since the part that ends a chunk goes past
  // its size: so a spare seldom grows (and leaves memory behind it), and
  // room that is never written to takes no memory.
  Spares<std::string> spareBytes_;
  Spares<std::vector<ScreenRow>> spareRows_;
  std::string chunk_;  // the parts the meant screen has read since the last chunk
  std::vector<Mark> marks_;  // ... and the marks in them
  std::size_t read_ = 0;     // the file's bytes read so far
  dialects::ReadingRules meantRules_;
  CallerScreen meant_;
  std::shared_ptr<const CallerScreen> meantAtChunkStart_;  // while a host shares it
  std::vector<ScreenRow> meantIncoming_;  // the meant rows of chunk_
  long long meantHandedOn_ = 0;           // ... and of the chunks before
  std::vector<std::unique_ptr<FindingOfItsOwn>> findings_;  // in the order of the hosts
  std::vector<std::unique_ptr<ShownScreen>> screens_;
  std::vector<const ShownScreen*> sharing_;  // of screens_, those that share the file's own
  std::unique_ptr<ChunkFeed<Chunk>> feed_;  // made with the first chunk
  std::vector<std::thread> takers_;
  std::vector<std::size_t> takenHere_;  // the screens read on this thread
};

RenderCheck::RenderCheck(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect,
                         Chunking chunking)
    : screens_(std::make_unique<Screens>(hosts, dialect, chunking)) {}

RenderCheck::~RenderCheck() = default;

void RenderCheck::show(std::string_view part) { screens_->show(part); }

void RenderCheck::end() { screens_->end(); }

std::vector<dialects::Trap> RenderCheck::traps() const { return screens_->traps(); }

std::vector<const dialects::HostFinding*> RenderCheck::findings() const { return screens_->findings(); }

}  // namespace view
