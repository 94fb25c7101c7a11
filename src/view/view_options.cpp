#include "view/view_options.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "command_options/option_reader.h"
#include "dialects/dialect_table.h"
#include "dialects/hosts.h"
#include "exports/export_formats.h"

namespace view {

namespace {

using command_options::Takes;
using command_options::WordKind;

// The names of every dialect, every host, every terminal or every format,
// as --help and a mistake list them.
template <typename Entries>
std::string listedNamesOf(const Entries& entries) {
  std::vector<std::string_view> names;
  for (const auto& entry : entries) {
    names.push_back(entry.name);
  }
  return dialects::listedNames(names);
}

std::string dialectNames() { return listedNamesOf(dialects::dialectTable()); }

std::string hostNames() { return listedNamesOf(dialects::everyHost()); }

std::string terminalNames() { return listedNamesOf(dialects::everyTerminal()); }

std::string formatNames() { return listedNamesOf(everyExportFormat()); }

enum class ViewOption {
  help,
  version,
  format,
  output,
  title,
  author,
  group,
  from,
  check,
  host,
  client,
  jobs,
  ice,
  strict
};

constexpr std::array<command_options::Option<ViewOption>, 14> kViewOptions{{
    {ViewOption::help, "help", 'h', Takes::noValue},
    {ViewOption::version, "version", '\0', Takes::noValue},
    {ViewOption::format, "format", 'f', Takes::value},
    {ViewOption::output, "output", 'o', Takes::value},
    {ViewOption::title, "title", '\0', Takes::value},
    {ViewOption::author, "author", '\0', Takes::value},
    {ViewOption::group, "group", '\0', Takes::value},
    {ViewOption::from, "from", '\0', Takes::value},
    {ViewOption::check, "check", '\0', Takes::noValue},
    {ViewOption::host, "host", '\0', Takes::value},
    {ViewOption::client, "client", '\0', Takes::value},
    {ViewOption::jobs, "jobs", 'j', Takes::value},
    // How an export writes bit 7, and whether a changed cell fails it.
    {ViewOption::ice, "ice", '\0', Takes::noValue},
    {ViewOption::strict, "strict", '\0', Takes::noValue},
}};

// Where the value of an option that takes one goes.
std::string* valueSlot(ViewOption option, ViewOptions& options, std::string& formatName) {
  switch (option) {
    case ViewOption::format:
      return &formatName;
    case ViewOption::output:
      return &options.outputPath;
    case ViewOption::title:
      options.title.emplace();
      return &*options.title;
    case ViewOption::author:
      return &options.author;
    case ViewOption::group:
      return &options.group;
    case ViewOption::help:
    case ViewOption::version:
    case ViewOption::from:
    case ViewOption::check:
    case ViewOption::host:
    case ViewOption::client:
    case ViewOption::jobs:
    case ViewOption::ice:
    case ViewOption::strict:
      break;
  }
  return nullptr;
}

// The most files checked at once.
constexpr int kMostJobs = 1024;

// -j's number of files, 1 to kMostJobs.
std::optional<int> jobsIn(std::string_view value) {
  int jobs = 0;
  for (const char digit : value) {
    if (digit < '0' || digit > '9' || (jobs = jobs * 10 + (digit - '0')) > kMostJobs) {
      return std::nullopt;
    }
  }
  return jobs >= 1 ? std::optional(jobs) : std::nullopt;
}

// --from, --check, --host, --client and -j: the reading side's options.
// False, with the mistake, for a value it does not know.
bool takeReadingOption(const command_options::ReadWord<ViewOption>& read, ViewOptions& options,
                       std::optional<std::string>& mistake) {
  switch (read.id) {
    case ViewOption::from:
      if (!(options.from = dialects::dialectNamed(read.value))) {
        mistake = "unknown dialect " + std::string(read.value) + " (" + dialectNames() + ")";
      }
      return true;
    case ViewOption::check:
      options.check = true;
      return true;
    case ViewOption::host:
      if (!dialects::hostNamed(read.value)) {
        mistake = "unknown host " + std::string(read.value) + " (" + hostNames() + ")";
      }
      options.hosts.emplace_back(read.value);
      return true;
    case ViewOption::client:
      if (!dialects::terminalNamed(read.value)) {
        mistake = "unknown client " + std::string(read.value) + " (" + terminalNames() + ")";
      }
      options.clients.emplace_back(read.value);
      return true;
    case ViewOption::jobs:
      if (const auto jobs = jobsIn(read.value)) {
        options.jobs = *jobs;
      } else {
        mistake = "-j takes a number of files from 1 to " + std::to_string(kMostJobs) + ", not " +
                  std::string(read.value);
      }
      return true;
    default:
      return false;
  }
}

// The check writes text or JSON and exports nothing.
std::optional<std::string> checkTheCheck(ViewOptions& options, bool exportOptionGiven, std::string_view formatName) {
  if (!options.check) {
    return "--host, --client and -j go with --check";
  }
  if (!formatName.empty() && formatName != "text" && formatName != "json") {
    return "--check writes text or json, not " + std::string(formatName);
  }
  if (exportOptionGiven) {
    return "-o, --title, --author, --group, --ice and --strict go with --format, not --check";
  }
  options.checkAsJson = formatName == "json";
  options.format.reset();
  return std::nullopt;
}

// The mistake of a word that the reader could not take.
std::optional<std::string> mistakeIn(const command_options::ReadWord<ViewOption>& read) {
  switch (read.kind) {
    case WordKind::unknownOption:
      return "unknown option " + std::string(read.name);
    case WordKind::missingValue:
      return "option " + std::string(read.name) + " needs a value";
    case WordKind::unwantedValue:
      return "option " + std::string(read.name) + " takes no value";
    case WordKind::option:
    case WordKind::operand:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> checkExport(const ViewOptions& options, bool exportOptionGiven,
                                       std::string_view formatName) {
  if (!options.format) {
    if (!formatName.empty()) {
      return "unknown format " + std::string(formatName) + " (" + formatNames() + ")";
    }
    return exportOptionGiven
               ? std::optional<std::string>("-o, --title, --author, --group, --ice and --strict go with --format")
               : std::nullopt;
  }
  if (options.files.size() != 1) {
    return "--format exports exactly one file";
  }
  return std::nullopt;
}

constexpr std::string_view kSynopsis =
    "Usage: quellox-view [-h] FILE...\n"
    "       quellox-view --format FORMAT [-o OUTPUT] [--title TEXT] [--author TEXT] [--group TEXT]\n"
    "                    [--ice] [--strict] FILE\n"
    "       quellox-view --check [--host NAME]... [--client NAME]... [-j N]\n"
    "                    [--format json] FILE...\n"
    "Shows bulletins and other display files with @X colour codes in code page 437\n"
    "as a caller's screen would show them, or exports one as that screen.\n";
constexpr std::string_view kClosing = "A FILE of - is standard input.\n";
// An option's words start in this column, and each line ends before the
// last column of an 80-column terminal.
constexpr std::size_t kWordsColumn = 23;
constexpr std::size_t kLineWidth = 79;

// The formats as --help tells them: the screen's own, then the hosts'
// codes, each with its words where it has some.
std::string formatsTold() {
  std::string own;
  std::string hosts;
  for (const NamedFormat& format : everyExportFormat()) {
    std::string told(format.name);
    if (!format.words.empty()) {
      told += " (" + format.words + ")";
    }
    std::string& list = std::holds_alternative<ScreenFormat>(format.format) ? own : hosts;
    list += (list.empty() ? "" : ", ") + told;
  }
  return own + ", or a host's codes: " + hosts;
}

// An option's line of --help: its name, then its words, wrapped at blanks.
std::string optionLine(std::string_view name, std::string_view words) {
  std::string line = "  " + std::string(name);
  line.resize(std::max(line.size() + 1, kWordsColumn - 1), ' ');
  std::size_t column = line.size();
  bool first = true;
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t blank = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, blank - at);
    if (!first && column + 1 + word.size() > kLineWidth) {
      line += "\n" + std::string(kWordsColumn, ' ');
      column = kWordsColumn;
    } else {
      line += ' ';
      ++column;
    }
    line += word;
    column += word.size();
    first = false;
    at = blank + 1;
  }
  return line + "\n";
}

}  // namespace

std::string usageText() {
  std::string text(kSynopsis);
  text += optionLine("-f, --format FORMAT", formatsTold());
  text += optionLine("-o, --output OUTPUT",
                     "write the export to OUTPUT, which is replaced only once the export is complete; "
                     "standard output without it");
  text += optionLine("--title TEXT", "the title of the page or the art; the file's name without it");
  text += optionLine("--author TEXT", "the author of the page or the art");
  text += optionLine("--group TEXT", "the group of the art");
  text += optionLine("--ice", "bit 7 of the colours is a bright background, not blink");
  text += optionLine("--strict", "fail, writing nothing, where the export changes a cell");
  text += optionLine("--from DIALECT", "read the files in " + dialectNames() + "; by name and bytes without it");
  text += optionLine("--check", "say whether each host shows each FILE as meant; exit 1 if one does not");
  text += optionLine("--host NAME",
                     "check on " + hostNames() + "; without it, every host that reads the file's dialect");
  text += optionLine("--client NAME", "check as each host sends the file to a caller's " + terminalNames() +
                                          " terminal");
  text += optionLine("-j, --jobs N", "check N files at once");
  text += optionLine("-h, --help", "show this text and exit");
  text += optionLine("--version", "show the version and exit");
  return text + std::string(kClosing);
}

ParsedOptions parseViewOptions(std::span<const std::string_view> arguments) {
  ParsedOptions parsed;
  ViewOptions& options = parsed.options;
  std::string formatName;
  bool exportOptionGiven = false;
  bool checkOptionGiven = false;  // --host, --client or -j
  command_options::OptionReader<ViewOption> reader(arguments, kViewOptions);
  while (const auto read = reader.next()) {
    if (read->kind == WordKind::operand) {
      options.files.emplace_back(read->value);
      continue;
    }
    if ((parsed.mistake = mistakeIn(*read))) {
      return parsed;
    }
    if (read->id == ViewOption::help) {
      options.help = true;
      return parsed;
    }
    if (read->id == ViewOption::version) {
      options.version = true;
      return parsed;
    }
    if (read->id == ViewOption::ice || read->id == ViewOption::strict) {
      (read->id == ViewOption::ice ? options.ice : options.strict) = true;
      exportOptionGiven = true;
      continue;
    }
    if (takeReadingOption(*read, options, parsed.mistake)) {
      checkOptionGiven = checkOptionGiven || read->id == ViewOption::host || read->id == ViewOption::client ||
                         read->id == ViewOption::jobs;
      if (parsed.mistake) {
        return parsed;
      }
      continue;
    }
    std::string* const slot = valueSlot(read->id, options, formatName);
    // A title, author or group may be empty; a format or an output not.
    const bool mayBeEmpty = slot != &formatName && slot != &options.outputPath;
    if (read->value.empty() && !mayBeEmpty) {
      parsed.mistake = "option " + std::string(read->name) + " needs a value";
      return parsed;
    }
    *slot = read->value;
    if (slot == &formatName) {
      options.format = exportFormatNamed(formatName);
    } else {
      exportOptionGiven = true;
    }
  }
  if (options.check || checkOptionGiven) {
    parsed.mistake = checkTheCheck(options, exportOptionGiven, formatName);
    return parsed;
  }
  parsed.mistake = checkExport(options, exportOptionGiven, formatName);
  return parsed;
}

}  // namespace view
