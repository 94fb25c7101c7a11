#include "view/view_options.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "command_options/option_reader.h"
#include "dialects/hosts.h"

namespace view {

namespace {

using command_options::Takes;
using command_options::WordKind;

constexpr std::array<std::pair<std::string_view, ExportFormat>, 12> kFormatNames{{
    {"text", ExportFormat::text},
    {"ansi", ExportFormat::ansi},
    {"html", ExportFormat::html},
    {"png", ExportFormat::png},
    // The hosts' dialects, named as the dialects name themselves.
    {"pcb", ExportFormat::pcb},
    {"wildcat", ExportFormat::wildcat},
    {"ctrla", ExportFormat::ctrlA},
    {"pipe", ExportFormat::pipe},
    {"mystic", ExportFormat::mystic},
    {"wwiv", ExportFormat::wwiv},
    {"avatar", ExportFormat::avatar},
    {"ansi-utf8", ExportFormat::ansiUtf8},
}};

std::optional<ExportFormat> formatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormatNames) {
    if (name == formatName) {
      return format;
    }
  }
  return std::nullopt;
}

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
        mistake = "unknown dialect " + std::string(read.value) +
                  " (pcb, wildcat, ctrla, pipe, mystic, wwiv, avatar, ansi or ansi-utf8)";
      }
      return true;
    case ViewOption::check:
      options.check = true;
      return true;
    case ViewOption::host:
      if (!dialects::hostNamed(read.value)) {
        mistake = "unknown host " + std::string(read.value) +
                  " (synchronet, mystic, enigma, wwiv, talisman or libansilove)";
      }
      options.hosts.emplace_back(read.value);
      return true;
    case ViewOption::client:
      if (!dialects::terminalNamed(read.value)) {
        mistake = "unknown client " + std::string(read.value) + " (syncterm, ftelnet, xterm or utf8)";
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
      return "unknown format " + std::string(formatName) +
             " (text, ansi, html, png, pcb, wildcat, ctrla, pipe, mystic, wwiv, avatar or ansi-utf8)";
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

}  // namespace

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
      options.format = formatNamed(formatName);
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
