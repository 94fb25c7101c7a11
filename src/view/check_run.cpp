#include "view/check_run.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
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
constexpr std::uint8_t kBit7 = 0x80;
const ScreenRow kBlankRow{};

// The rows one screen has handed on that are not compared yet.
struct RowQueue {
  std::deque<ScreenRow> rows;
  long long first = 0;  // the number of the first row held
};

// The file's own screen against each host's, the rows compared as both
// screens hand them on.
class RenderCheck {
 public:
  RenderCheck(std::vector<const dialects::Host*> hosts, dialects::Dialect dialect)
      : meant_([this](const ScreenRow& row) { meantRows_.rows.push_back(row); }, dialect) {
    const dialects::ReadingRules meantRules = dialects::definitionOf(dialect);
    for (const dialects::Host* host : hosts) {
      auto& checked = hosts_.emplace_back(std::make_unique<CheckedHost>(*host, dialect));
      const dialects::ReadingOfHost& reading = checked->finding.reading();
      checked->screen = std::make_unique<CallerScreen>(
          [queue = &checked->rows](const ScreenRow& row) { queue->rows.push_back(row); }, reading.readAs,
          reading.rules);
      // Where both read bit 7 the same way whatever the file says, a cell
      // equal in its bytes is equal on the screen.
      checked->bit7MayDiffer =
          meantRules.bit7 != reading.rules.bit7 || meantRules.bit7 == dialects::Bit7::asTheFileSays;
    }
  }

  void show(std::string_view part) {
    meant_.show(part);
    for (const auto& host : hosts_) {
      host->screen->show(part);
    }
    compareRows(false);
  }

  void end() {
    meant_.endFile();
    meant_.finish();
    for (const auto& host : hosts_) {
      host->screen->endFile();
      host->screen->finish();
    }
    compareRows(true);
    for (const auto& host : hosts_) {
      host->finding.rows(meant_.rows(), host->screen->rows());
      host->finding.ends(meant_.bit7(), host->screen->bit7(), host->screen->reader().failure());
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
    for (const auto& host : hosts_) {
      findings.push_back(&host->finding);
    }
    return findings;
  }

 private:
  struct CheckedHost {
    CheckedHost(const dialects::Host& host, dialects::Dialect dialect) : finding(host, dialect) {}
    HostFinding finding;
    std::unique_ptr<CallerScreen> screen;
    RowQueue rows;
    long long compared = 0;  // rows compared so far
    bool bit7MayDiffer = false;
  };

  // Compares each host's rows with the meant ones as far as both go (at
  // the end, and past the longest lag, a missing row is a blank one), then
  // lets go of the meant rows that every host is past.
  void compareRows(bool atEnd) {
    const long long meantEnd = meantRows_.first + static_cast<long long>(meantRows_.rows.size());
    long long everyHostPast = meantEnd;
    for (const auto& host : hosts_) {
      RowQueue& shown = host->rows;
      for (;;) {
        const long long row = host->compared;
        const bool meantHas = row < meantEnd;
        const bool shownHas = !shown.rows.empty();
        const bool meantFarAhead = meantEnd - row > static_cast<long long>(kLongestLag);
        const bool shownFarAhead = shown.rows.size() > kLongestLag;
        if (!(meantHas && shownHas) && !((atEnd || shownFarAhead) && shownHas) &&
            !((atEnd || meantFarAhead) && meantHas)) {
          break;
        }
        const ScreenRow& meantRow =
            meantHas ? meantRows_.rows[static_cast<std::size_t>(row - meantRows_.first)] : kBlankRow;
        compare(*host, row, meantRow, shownHas ? shown.rows.front() : kBlankRow);
        if (shownHas) {
          shown.rows.pop_front();
        }
        ++host->compared;
      }
      everyHostPast = std::min(everyHostPast, host->compared);
    }
    while (meantRows_.first < everyHostPast) {
      meantRows_.rows.pop_front();
      ++meantRows_.first;
    }
  }

  static void compare(CheckedHost& host, long long row, const ScreenRow& meant, const ScreenRow& shown) {
    if (meant == shown && !host.bit7MayDiffer) {
      return;
    }
    for (std::size_t column = 0; column < meant.size(); ++column) {
      const ScreenCell& a = meant[column];
      const ScreenCell& b = shown[column];
      const int at = static_cast<int>(column) + 1;
      if (a != b) {
        host.finding.differs(row + 1, at, CellBytes{a.byte, a.attribute}, CellBytes{b.byte, b.attribute});
      } else if ((a.attribute & kBit7) != 0) {
        host.finding.sameWithBit7(row + 1, at, CellBytes{a.byte, a.attribute});
      }
    }
  }

  CallerScreen meant_;
  RowQueue meantRows_;
  std::vector<std::unique_ptr<CheckedHost>> hosts_;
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
