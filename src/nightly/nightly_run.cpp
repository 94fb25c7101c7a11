#include "nightly/nightly_run.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dos_screen/message_text.h"
#include "history/nights.h"
#include "nightly/board_config.h"
#include "nightly/board_page.h"
#include "nightly/failure_words.h"
#include "nightly/night_log.h"
#include "nightly/night_plan.h"
#include "nightly/nightly_options.h"
#include "platform/child_process.h"
#include "platform/clock.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "records/conference_user_record.h"

namespace nightly {

namespace {

constexpr std::string_view kProgram = "quellox-nightly";

constexpr std::array<std::string_view, 12> kUsage{
    "Usage: quellox-nightly [--config FILE] [--dry-run] [--only NAME]",
    "Writes every conference's bulletin, exports and lists, and the board's web",
    "page, as the configuration names them, by running quellox, quellox-view and",
    "quellox-top; logs one line per step on standard error.",
    "",
    "  -c, --config FILE  the board's configuration (default /etc/quellox/nightly.toml)",
    "  -n, --dry-run      shows what each step would write, and writes nothing",
    "      --only NAME    runs the conference of that name alone",
    "  -h, --help         shows this text",
    "      --version      shows the version",
    "",
    "Exit status: 0 all written, 1 some failed (the log names them), 2 a mistake.",
};

using Clock = std::chrono::steady_clock;

// Caller text in the log: control characters shown, never obeyed.
std::string shown(std::string_view text) { return dos_screen::escapedForMessage(text); }

std::string secondsSince(Clock::time_point start) {
  constexpr long long kMillisecondsPerTenth = 100;
  const long long tenths = (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count() +
                            kMillisecondsPerTenth / 2) /
                           kMillisecondsPerTenth;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// Beside this program first, as the package installs the four, then on PATH.
std::string programPath(Program program) {
  const std::string file = platform::programFileName(programName(program));
  const std::string directory = platform::ownProgramDirectory();
  if (!directory.empty()) {
    const std::string beside = directory + "/" + file;
    if (platform::isRunnableFile(beside)) {
      return beside;
    }
  }
  return file;
}

std::optional<std::string> readWhole(const std::string& path, std::string& text) {
  platform::Result<platform::InputStream> input = platform::InputStream::open(path);
  if (!input) {
    return input.failure().words();
  }
  for (std::string piece;;) {
    if (const platform::Result<void> read = input->read(piece); !read) {
      return read.failure().words();
    }
    if (piece.empty()) {
      return std::nullopt;
    }
    text += piece;
  }
}

// The users of the conference, as the bulletin counts them: its records.
std::optional<long long> usersOf(const ConferenceEntry& conference) {
  platform::File file;
  if (!file.openExisting(conference.confpath.value + "\\users.cnf")) {
    return std::nullopt;
  }
  return file.sizeWhenOpened() / static_cast<long long>(ConferenceUserRecord::kSize);
}

// "top posted over week", from the step's "list page posted over week".
std::string topListText(const Step& step) {
  constexpr std::string_view kListPage = "list page ";
  return "top " + step.what.substr(kListPage.size());
}

class NightRun {
 public:
  NightRun(const NightPlan& plan, NightLog& log) : plan_(plan), log_(log) {}

  int run() {
    const Clock::time_point start = Clock::now();
    night_ = history::textOf(history::nightOf(platform::localToday()));
    if (plan_.config->web) {
      if (const platform::Result<void> made = platform::makeDirectories(plan_.config->web->value); !made) {
        log_.line(Priority::error, "web " + shown(plan_.config->web->value) + ": " + made.failure().words());
      }
    }
    std::vector<std::string> failed;
    std::vector<ConferenceRow> rows;
    for (const ConferencePlan& conference : plan_.conferences) {
      ConferenceNight night = runConference(conference);
      if (!night.written) {
        failed.push_back(shown(conference.conference->name.value));
      }
      rows.push_back(std::move(night.row));
    }
    bool pageWritten = true;
    if (plan_.boardPage) {
      pageWritten = writeBoardPage(rows);
    }
    const std::size_t written = plan_.conferences.size() - failed.size();
    std::string summary = "night: " + std::to_string(written) + " of " + std::to_string(plan_.conferences.size()) +
                          " conferences written in " + secondsSince(start);
    if (!failed.empty()) {
      summary += "; failed:";
      for (const std::string& name : failed) {
        summary += " " + name;
      }
    }
    const bool allWritten = failed.empty() && pageWritten;
    log_.line(allWritten ? Priority::info : Priority::error, summary);
    return allWritten ? kAllWritten : kSomeFailed;
  }

 private:
  // A conference's night: its row of the board's page, and whether every
  // step of it was written.
  struct ConferenceNight {
    ConferenceRow row;
    bool written = true;
  };

  ConferenceNight runConference(const ConferencePlan& conference) {
    const Clock::time_point start = Clock::now();
    const std::string name = shown(conference.conference->name.value);
    ConferenceNight night{{conference.conference->name.value, std::nullopt, std::nullopt, {}}};
    std::size_t number = 0;
    std::size_t written = 0;
    for (const Step& step : conference.steps) {
      ++number;
      log_.progress(name + ": " + std::to_string(number) + "/" + std::to_string(conference.steps.size()) + " " +
                    step.what + " " + shown(step.output));
      const bool ok = runStep(conference, step, night.row);
      written += ok ? 1 : 0;
      night.written = night.written && ok;
      if (!ok && step.kind == StepKind::bulletin) {
        log_.step(Priority::warning,
                  name + ": its exports and lists are not written: they would show the old bulletin");
        break;
      }
    }
    addLinks(conference, night.row);
    const std::optional<long long>& users = night.row.users;
    const std::string outcome = std::to_string(written) + " of " + std::to_string(conference.steps.size()) +
                                " outputs written" + (users ? ", " + withThousands(*users) + " users" : "") + " in " +
                                secondsSince(start);
    log_.line(night.written ? Priority::info : Priority::error, name + ": " + outcome);
    return night;
  }

  bool runStep(const ConferencePlan& conference, const Step& step, ConferenceRow& row) {
    const Clock::time_point start = Clock::now();
    const ConferenceEntry& entry = *conference.conference;
    const std::string head = shown(entry.name.value) + ": " + step.what + " " + shown(step.output) + ": ";
    const platform::Result<platform::ChildEnd> end =
        platform::runChildProcess(programPath(step.program), step.arguments);
    if (end && end->exitCode == 0 && end->signal == 0) {
      std::string done = "written";
      if (step.kind == StepKind::bulletin) {
        row.night = night_;
        row.users = usersOf(entry);
        if (row.users) {
          done = withThousands(*row.users) + " users";
        }
      }
      log_.step(Priority::info, head + done + " in " + secondsSince(start));
      return true;
    }
    const std::string words =
        end ? failureWords(end->output, end->exitCode, end->signal,
                           {entry.confpath.value, entry.datapath.value, step.output})
            : "cannot start " + std::string(programName(step.program)) + ": " + end.failure().words();
    const bool oldOneStays = platform::diskFileAt(step.output).has_value();
    log_.step(Priority::error, head + words + (oldOneStays ? "; the old file stays" : "; nothing was written"));
    return false;
  }

  // The conference's pages that are in the web directory, tonight's or
  // an earlier night's.
  void addLinks(const ConferencePlan& conference, ConferenceRow& row) {
    for (const Step& step : conference.steps) {
      if ((step.kind == StepKind::bulletinPage || step.kind == StepKind::listPage) &&
          platform::diskFileAt(step.output)) {
        const std::string file(platform::nameWithoutDirectory(step.output));
        row.links.push_back({file, step.kind == StepKind::bulletinPage ? "bulletin" : topListText(step)});
      }
    }
  }

  bool writeBoardPage(const std::vector<ConferenceRow>& rows) {
    const Clock::time_point start = Clock::now();
    const std::string& path = *plan_.boardPage;
    const std::string head = "board page " + shown(path) + ": ";
    platform::Result<platform::OutputFile> output = platform::OutputFile::open(path, {});
    platform::Result<void> done = output ? output->write(boardPage(rows)) : platform::Result<void>(output);
    if (done) {
      done = output->complete();
    }
    if (!done) {
      log_.line(Priority::error, head + done.failure().words() +
                                     (platform::diskFileAt(path) ? "; the old file stays" : "; nothing was written"));
      return false;
    }
    log_.line(Priority::info, head + std::to_string(rows.size()) + " conferences in " + secondsSince(start));
    return true;
  }

  const NightPlan& plan_;
  NightLog& log_;
  std::string night_;
};

void showDryRun(const NightPlan& plan) {
  for (const ConferencePlan& conference : plan.conferences) {
    for (const Step& step : conference.steps) {
      std::string line = shown(conference.conference->name.value) + ": " + step.what + " " + shown(step.output) + ": " +
                         std::string(programName(step.program));
      for (const std::string& argument : step.arguments) {
        // Quoted as a shell would need it, so that the words stay apart.
        const bool blank = argument.find(' ') != std::string::npos;
        line.append(blank ? " '" : " ").append(shown(argument)).append(blank ? "'" : "");
      }
      platform::writeStandardOutput(line + "\n");
    }
  }
  if (plan.boardPage) {
    platform::writeStandardOutput("board page " + shown(*plan.boardPage) + "\n");
  }
}

LogStyle logStyle() {
  if (platform::isJournalStream(platform::StandardStream::error)) {
    return LogStyle::journal;
  }
  return platform::isTerminal(platform::StandardStream::error) ? LogStyle::terminal : LogStyle::plain;
}

void complain(std::string_view words) {
  platform::writeAll(platform::StandardStream::error, std::string(kProgram) + ": " + shown(words) + "\n");
}

}  // namespace

int runNightly(std::span<const std::string_view> words) {
  const ParsedNightlyOptions parsed = parseNightlyOptions(words);
  if (parsed.mistake) {
    complain(*parsed.mistake);
    complain("quellox-nightly --help shows the options");
    return kMistake;
  }
  const NightlyOptions& options = parsed.options;
  if (options.help) {
    for (const std::string_view line : kUsage) {
      platform::writeStandardOutput(std::string(line) + "\n");
    }
    return kAllWritten;
  }
  if (options.version) {
    platform::writeStandardOutput(std::string(kProgram) + " " QUELLOX_VERSION "\n");
    return kAllWritten;
  }
  std::string text;
  if (const std::optional<std::string> unread = readWhole(options.config, text)) {
    complain(options.config + ": " + *unread);
    return kMistake;
  }
  const std::variant<BoardConfig, ConfigMistake> config = readBoardConfig(text, options.config);
  if (const ConfigMistake* mistake = std::get_if<ConfigMistake>(&config)) {
    complain(messageOf(*mistake));
    return kMistake;
  }
  const std::variant<NightPlan, ConfigMistake> plan = planNight(std::get<BoardConfig>(config), options.only);
  if (const ConfigMistake* mistake = std::get_if<ConfigMistake>(&plan)) {
    complain(messageOf(*mistake));
    return kMistake;
  }
  if (options.dryRun) {
    showDryRun(std::get<NightPlan>(plan));
    return kAllWritten;
  }
  NightLog log(
      logStyle(), [](std::string_view line) { platform::writeAll(platform::StandardStream::error, line); },
      platform::localTimeNow, platform::terminalWidth(platform::StandardStream::error));
  return NightRun(std::get<NightPlan>(plan), log).run();
}

}  // namespace nightly
