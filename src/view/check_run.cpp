#include "view/check_run.h"

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dialects/findings.h"
#include "dialects/hosts.h"
#include "platform/stream_files.h"
#include "view/caller_screen.h"
#include "view/check_output.h"
#include "view/file_dialect.h"
#include "view/viewer_run.h"

namespace view {

namespace {

using dialects::CellBytes;
using dialects::HostFinding;

// A screen that is this many rows ahead of the one it is held against
// has its rows compared with blank ones: the other can no longer catch up
// in a way the check could tell apart, and memory stays flat.
constexpr std::size_t kLongestLag = 4096;
// The screens read the file in chunks of this size, side by side.
constexpr std::size_t kChunkSize = 1024 * 1024;
constexpr std::uint8_t kBit7 = 0x80;
const ScreenRow kBlankRow{};

// The rows one screen has handed on that are not compared yet: a ring
// that grows as needed, so that rows come and go without an allocation.
class RowQueue {
 public:
  void push(const ScreenRow& row) {
    if (size_ == ring_.size()) {
      grow();
    }
    ring_[(head_ + size_) % ring_.size()] = row;
    ++size_;
  }
  void pop() {
    head_ = (head_ + 1) % ring_.size();
    --size_;
    ++first_;
  }
  const ScreenRow& front() const { return ring_[head_]; }
  /// The row of that number, which the queue holds.
  const ScreenRow& row(long long number) const {
    return ring_[(head_ + static_cast<std::size_t>(number - first_)) % ring_.size()];
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// The number of the first row held (the rows popped so far).
  long long first() const { return first_; }
  long long end() const { return first_ + static_cast<long long>(size_); }

 private:
  void grow() {
    std::vector<ScreenRow> ring(std::max<std::size_t>(ring_.size() * 2, kFirstRing));
    for (std::size_t at = 0; at < size_; ++at) {
      ring[at] = ring_[(head_ + at) % ring_.size()];
    }
    ring_ = std::move(ring);
    head_ = 0;
  }

  static constexpr std::size_t kFirstRing = 64;
  std::vector<ScreenRow> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  long long first_ = 0;
};

// The file's own screen against each host's, the rows compared as both
// screens hand them on. Hosts that read the file alike share one screen.
class RenderCheck {
 public:
  RenderCheck(const std::vector<const dialects::Host*>& hosts, dialects::Dialect dialect)
      : meant_([this](const ScreenRow& row) { meantRows_.push(row); }, dialect) {
    const dialects::ReadingRules meantRules = dialects::definitionOf(dialect);
    for (const dialects::Host* host : hosts) {
      HostFinding& finding = *findings_.emplace_back(std::make_unique<HostFinding>(*host, dialect));
      const dialects::ReadingOfHost& reading = finding.reading();
      const auto alike = std::ranges::find_if(screens_, [&](const auto& screen) {
        return screen->readAs == reading.readAs && screen->rules == reading.rules;
      });
      ShownScreen& screen = alike != screens_.end() ? **alike : *screens_.emplace_back(newScreen(reading));
      // Where both read bit 7 the same way whatever the file says, a cell
      // equal in its bytes is equal on the screen.
      screen.bit7MayDiffer =
          meantRules.bit7 != reading.rules.bit7 || meantRules.bit7 == dialects::Bit7::asTheFileSays;
      screen.findings.push_back(&finding);
    }
  }

  void show(std::string_view part) {
    chunk_.append(part);
    if (chunk_.size() >= kChunkSize) {
      showChunk();
    }
  }

  void end() {
    showChunk();
    meant_.endFile();
    meant_.finish();
    for (const auto& screen : screens_) {
      screen->screen->endFile();
      screen->screen->finish();
    }
    compareRows(true);
    for (const auto& screen : screens_) {
      for (HostFinding* finding : screen->findings) {
        finding->rows(meant_.rows(), screen->screen->rows());
        finding->ends(meant_.bit7(), screen->screen->bit7(), screen->screen->reader().failure());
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
  struct ShownScreen {
    dialects::Dialect readAs;
    dialects::ReadingRules rules;
    std::unique_ptr<CallerScreen> screen;
    RowQueue rows;
    long long compared = 0;  // rows compared so far
    bool bit7MayDiffer = false;
    std::vector<HostFinding*> findings;  // of the hosts that read the file so
  };

  static std::unique_ptr<ShownScreen> newScreen(const dialects::ReadingOfHost& reading) {
    auto shown = std::make_unique<ShownScreen>();
    shown->readAs = reading.readAs;
    shown->rules = reading.rules;
    shown->screen = std::make_unique<CallerScreen>(
        [queue = &shown->rows](const ScreenRow& row) { queue->push(row); }, reading.readAs, reading.rules);
    return shown;
  }

  // Each screen reads the chunk on a thread of its own, the meant one on
  // this thread; then each screen's rows are compared on its thread.
  void showChunk() {
    sideBySide([this](ShownScreen& screen) { screen.screen->show(chunk_); }, [this] { meant_.show(chunk_); });
    chunk_.clear();
    compareRows(false);
  }

  // Runs `work` for each screen on a thread of its own and `alongside` on
  // this one; where no thread can be started, this thread does the rest.
  template <class Work, class Alongside>
  void sideBySide(Work work, Alongside alongside) {
    std::vector<std::thread> threads;
    std::size_t started = 0;
    try {
      for (; started < screens_.size(); ++started) {
        threads.emplace_back([&work, screen = screens_[started].get()] { work(*screen); });
      }
    } catch (const std::system_error&) {
      // As many as were started go on; the rest are done below.
    }
    alongside();
    for (std::size_t screen = started; screen < screens_.size(); ++screen) {
      work(*screens_[screen]);
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
  }

  // Compares each screen's rows with the meant ones as far as both go (at
  // the end, and past the longest lag, a missing row is a blank one), then
  // lets go of the meant rows that every screen is past.
  void compareRows(bool atEnd) {
    sideBySide([&](ShownScreen& screen) { compareRows(screen, atEnd); }, [] {});
    long long everyScreenPast = meantRows_.end();
    for (const auto& screen : screens_) {
      everyScreenPast = std::min(everyScreenPast, screen->compared);
    }
    while (meantRows_.first() < everyScreenPast) {
      meantRows_.pop();
    }
  }

  void compareRows(ShownScreen& screen, bool atEnd) const {
    const long long meantEnd = meantRows_.end();
    RowQueue& shown = screen.rows;
    for (;;) {
      const long long row = screen.compared;
      const bool meantHas = row < meantEnd;
      const bool shownHas = !shown.empty();
      const bool meantFarAhead = meantEnd - row > static_cast<long long>(kLongestLag);
      const bool shownFarAhead = shown.size() > kLongestLag;
      if (!(meantHas && shownHas) && !((atEnd || shownFarAhead) && shownHas) &&
          !((atEnd || meantFarAhead) && meantHas)) {
        return;
      }
      const ScreenRow& meantRow = meantHas ? meantRows_.row(row) : kBlankRow;
      const ScreenRow& shownRow = shownHas ? shown.front() : kBlankRow;
      compare(screen.findings, screen.bit7MayDiffer, row, meantRow, shownRow);
      if (shownHas) {
        shown.pop();
      }
      ++screen.compared;
    }
  }

  // Rows are compared whole first; a row that differs is counted cell by
  // cell over its bytes, in a loop the compiler does many cells at a time.
  static void compare(const std::vector<HostFinding*>& findings, bool bit7MayDiffer, long long row,
                      const ScreenRow& meant, const ScreenRow& shown) {
    const bool same = meant == shown;
    if (same && !bit7MayDiffer) {
      return;
    }
    if (!same) {
      static_assert(sizeof(ScreenCell) == 2 && sizeof(ScreenRow) == 2 * kScreenColumns);
      const auto* meantBytes = reinterpret_cast<const unsigned char*>(meant.data());
      const auto* shownBytes = reinterpret_cast<const unsigned char*>(shown.data());
      int differing = 0;
      for (std::size_t cell = 0; cell < 2 * meant.size(); cell += 2) {
        differing += (meantBytes[cell] != shownBytes[cell]) | (meantBytes[cell + 1] != shownBytes[cell + 1]);
      }
      const auto first = static_cast<std::size_t>(std::ranges::mismatch(meant, shown).in1 - meant.begin());
      for (HostFinding* finding : findings) {
        finding->differs(row + 1, static_cast<int>(first) + 1, CellBytes{meant[first].byte, meant[first].attribute},
                         CellBytes{shown[first].byte, shown[first].attribute}, differing);
      }
    }
    if (bit7MayDiffer) {
      for (std::size_t column = 0; column < meant.size(); ++column) {
        const ScreenCell& cell = meant[column];
        if ((cell.attribute & kBit7) != 0 && cell == shown[column]) {
          for (HostFinding* finding : findings) {
            finding->sameWithBit7(row + 1, static_cast<int>(column) + 1, CellBytes{cell.byte, cell.attribute});
          }
        }
      }
    }
  }

  std::string chunk_;  // the parts read since the screens last read
  CallerScreen meant_;
  RowQueue meantRows_;
  std::vector<std::unique_ptr<HostFinding>> findings_;  // in the order of the hosts
  std::vector<std::unique_ptr<ShownScreen>> screens_;
};

// The hosts named, each once, in the order named; every host without one.
std::vector<const dialects::Host*> hostsToCheck(const std::vector<std::string>& names) {
  std::vector<const dialects::Host*> hosts;
  if (names.empty()) {
    for (const dialects::Host& host : dialects::everyHost()) {
      hosts.push_back(&host);
    }
    return hosts;
  }
  for (const std::string& name : names) {
    const dialects::Host* host = dialects::hostNamed(name);
    if (std::ranges::find(hosts, host) == hosts.end()) {
      hosts.push_back(host);
    }
  }
  return hosts;
}

}  // namespace

int checkFile(const ViewOptions& options) {
  const std::string& path = options.files.front();
  platform::Failure failure;
  platform::InputStream input = platform::InputStream::open(path, failure);
  if (!failure) {
    failure = platform::refuseStandardOutputAsInput(input);
  }
  if (failure) {
    report(nameOfInput(path), failure->words);
    return kSomethingFailed;
  }
  std::unique_ptr<RenderCheck> check;
  dialects::Dialect dialect = dialects::Dialect::pcb;
  const auto start = [&](std::string_view firstPart) {
    dialect = dialectOfFile(options.from, path, firstPart);
    check = std::make_unique<RenderCheck>(hostsToCheck(options.hosts), dialect);
  };
  const bool read = readInParts(input, path, [&](std::string_view part) {
    if (!check) {
      start(part);
    }
    check->show(part);
    return true;
  });
  if (!read) {
    return kSomethingFailed;
  }
  if (!check) {
    start({});
  }
  check->end();
  const CheckReport checkReport{nameOfInput(path), dialect, check->traps(), check->findings()};
  const std::string out = options.checkAsJson ? checkAsJson(checkReport) : checkAsText(checkReport);
  if (!writeOutput(out)) {
    return kSomethingFailed;
  }
  const auto findings = check->findings();
  return std::ranges::all_of(findings, [](const HostFinding* finding) { return finding->asMeant(); })
             ? kAllShown
             : kSomethingFailed;
}

}  // namespace view
