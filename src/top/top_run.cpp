#include "top/top_run.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bulletin/bulletin.h"
#include "console/screen.h"
#include "console/startup_screen.h"
#include "dos_screen/message_text.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "state/console_writes.h"
#include "state/halt.h"
#include "state/program_state.h"
#include "top/kept_history.h"
#include "top/ranked_list.h"
#include "top/top_options.h"
#include "users/user_files.h"

namespace top {

namespace {

constexpr std::string_view kNameLine =
    "      Orvane Teleris  Quellox-Top v1.0  Top lists of a conference's users";

constexpr std::string_view kVersionLine = "quellox-top " QUELLOX_VERSION "\n";

constexpr std::array<std::string_view, 17> kUsage{
    "Usage  : quellox-top [--by posted|files|upk] [--count N] [--skip NAME]...",
    "                     [--format pcb|csv|json|html] [--history FILE [--no-record]",
    "                     [--over night|week|month|30days|year|all] [--night YYYY-MM-DD]]",
    "                     confname confpath datapath output",
    "Example: quellox-top --skip Sysop --skip Guest o/t_utils c:\\bbs\\conf1 c:\\bbs\\data top10.pcb",
    "  --by       what users are ranked by: messages posted (the default), files",
    "             or kilobytes uploaded this month",
    "  --count N  how many are listed (10 without it; 0 lists every user)",
    "  --skip     leaves the user of that name out (any case); may be repeated",
    "  --format   a pcb bulletin (the default), csv, json or an html page",
    "  --history  the board's history store (SQLite), made when missing: each run",
    "             keeps the night's numbers of every user",
    "  --over     ranks by what changed in the window that ends at the night:",
    "             night, week, month, 30days, year; all (the default): users.cnf",
    "  --night    the night to record and rank up to (today without it)",
    "  --no-record  ranks from the store without recording the night",
    "output is replaced only once the list is complete.",
};

constexpr std::uint8_t kBadUsage = 2;

// The progress texts are 20 characters, as quellox's, so that "Done"
// stands in the same columns.
constexpr std::string_view kRecordingText = "Recording Night.....";
constexpr std::string_view kRankingText = "Ranking Users.......";
constexpr std::string_view kWritingText = "Writing List........";
constexpr std::string_view kPhaseDone = "Done";

// After a mistake: the usage on the console, below the mistake's line.
[[noreturn]] void showUsage(std::uint8_t exitCode) {
  for (const std::string_view line : kUsage) {
    writeConsoleLine(line);
  }
  haltRun(exitCode);
}

// Asked for (--help, --version): the text on standard output, before the
// console and without the banner, so that a script can read it
// (v=$(quellox-top --version)). A reader that went away is no failure; a
// stream that cannot take it is, reported on the other stream.
[[noreturn]] void showAskedFor(std::string_view text) {
  if (const platform::Result<void> shown = platform::writeAllChecked(platform::StandardStream::output, text);
      !shown) {
    stopBeforeConsole(shown.errorNumber(), CheckPlace::showUsageOrVersion, platform::StandardStream::error);
  }
  platform::removeBreakHandling();
  platform::endProcess(kNormalExitCode);
}

std::string usageText() {
  std::string text;
  for (const std::string_view line : kUsage) {
    text += std::string(line) + "\n";
  }
  return text;
}

class RankingTaker final : public RecordTaker {
 public:
  explicit RankingTaker(Ranking& ranking) : ranking_(ranking) {}
  void take(const ConferenceUserRecord& record) override { ranking_.take(record, program.recordNumber); }

 private:
  Ranking& ranking_;
};

// Each record into the night's transaction, and into the all-time ranking
// when the list is one: users.cnf is read once.
class NightTaker final : public RecordTaker {
 public:
  NightTaker(history::NightRecording& night, Ranking* ranking, const std::string& storePath)
      : night_(night), ranking_(ranking), storePath_(storePath) {}
  void take(const ConferenceUserRecord& record) override {
    const history::StoreResult<void> taken = night_.take(
        {record.name(), record.location(), record.posted(), record.monthFiles(), record.monthUploadK()});
    if (!taken) {
      stopAtStoreFailure(taken.failure(), storePath_);
    }
    if (ranking_) {
      ranking_->take(record, program.recordNumber);
    }
  }

 private:
  history::NightRecording& night_;
  Ranking* ranking_;
  const std::string& storePath_;
};

// The night's numbers, committed before anything ranks from them.
void recordNight(history::Store& store, const TopOptions& options, Ranking* ranking) {
  history::StoreResult<history::NightRecording> night = store.beginNight(options.confname, nightOfRun(options));
  if (!night) {
    stopAtStoreFailure(night.failure(), *options.history);
  }
  NightTaker taker(*night, ranking, *options.history);
  listUserRecords(taker);
  if (const history::StoreResult<void> committed = night->commit(); !committed) {
    stopAtStoreFailure(committed.failure(), *options.history);
  }
}

void writeListData(const RankedList& list, const ListData& data) {
  writeToBulletin({data.begin(list)}, CheckPlace::writeListRow);
  for (std::size_t at = 0; at < list.users.size(); ++at) {
    writeToBulletin({data.row(list, list.users[at], at + 1, at == 0)}, CheckPlace::writeListRow);
  }
  writeToBulletin({data.end(list)}, CheckPlace::writeListRow);
}

void writeList(const RankedList& list, ListFormat format) {
  switch (format) {
    case ListFormat::pcb:
      writeRankedBulletin(list);
      break;
    case ListFormat::csv:
      writeListData(list, csvData());
      break;
    case ListFormat::json:
      writeListData(list, jsonData());
      break;
    case ListFormat::html:
      writeListData(list, htmlData());
      break;
  }
}

// The conference name, the user files' directories and a mistake for the
// console in the code page of the bulletins, as quellox's command line
// gives them. The output's name stays as the system gave it, and a name
// to skip as typed: it is compared with a user's name as the screen shows it.
void takeAsQuelloxDoes(ParsedTopOptions& parsed) {
  TopOptions& options = parsed.options;
  for (std::string* text : {&options.confname, &options.confpath, &options.datapath}) {
    *text = platform::dosTextOf(*text);
  }
  if (parsed.mistake) {
    parsed.mistake = platform::dosTextOf(*parsed.mistake);
  }
}

}  // namespace

void runTop(std::span<const std::string_view> words) {
  platform::installBreakHandling(program.breakPending, kBreakExitCode);
  platform::installDeviceFaultHandling();
  ParsedTopOptions parsed = parseTopOptions(words);
  takeAsQuelloxDoes(parsed);
  checkStandardStreams();
  if (parsed.version) {
    showAskedFor(kVersionLine);
  }
  if (parsed.help) {
    showAskedFor(usageText());
  }
  setupConsole();
  showBanner(kNameLine);
  if (parsed.mistake) {
    writeConsoleLine("quellox-top: " + dos_screen::escapedForMessage(*parsed.mistake));
    showUsage(kBadUsage);
  }
  TopOptions& options = parsed.options;

  openUserFiles(options.confpath, options.datapath);
  std::vector inputs{program.conferenceUserFile.identity(), program.mainUserFile.identity()};
  std::optional<history::Store> store;
  if (options.history) {
    store.emplace(openStoreOrStop(*options.history, inputs));
    inputs.push_back(store->identity());
  }
  // Looked up as quellox looks up its bulletin, by the rules of the
  // viewer's -o: written to a new file that takes the named one's place
  // only once complete.
  platform::Result<platform::OutputFile> created = platform::OutputFile::openDosName(options.output, inputs);
  checkFileResult(created, CheckPlace::createOutput);
  platform::OutputFile& output = *created;
  program.bulletin = Bulletin(output);

  const bool overAllTime = options.over == history::Span::all;
  Ranking ranking(options.by, options.count, options.skips);
  const bool recording = store && options.record;
  if (recording) {
    writeConsole(kRecordingText);
    recordNight(*store, options, overAllTime ? &ranking : nullptr);
    writeConsoleLine(kPhaseDone);
  }
  writeConsole(kRankingText);
  RankedList list;
  if (overAllTime) {
    if (!recording) {
      RankingTaker taker(ranking);
      listUserRecords(taker);
    }
    list = RankedList{options.confname, options.by, options.count, ranking.takeList(), program.recordNumber, {}};
  } else {
    list = windowList(*store, options, options.format != ListFormat::pcb);
  }
  // Closed here, so that the night is in the store's own file, its
  // write-ahead log folded in, before the list is written.
  store.reset();
  writeConsoleLine(kPhaseDone);

  writeConsole(kWritingText);
  writeList(list, options.format);
  checkFileResult(program.bulletin.finish(), CheckPlace::finishOutput);
  // The break is looked at last before the swap, and held off from there
  // on: the old list stays, or the run completes.
  platform::holdBreakToTheEnd();
  if (actOnPendingBreak()) {
    haltRun(kBreakExitCode);
  }
  checkFileResult(output.complete(), CheckPlace::completeOutput);
  writeConsoleLine(kPhaseDone);
  if (const auto& notKept = output.notKept()) {
    writeConsoleLine("quellox-top: " + dos_screen::escapedForMessage(platform::dosTextOf(options.output)) +
                     ": warning: " + *notKept);
  }
  haltRun(kNormalExitCode);
}

}  // namespace top
