#include "view/view_options.h"

#include <array>
#include <utility>

namespace view {

namespace {

constexpr std::array<std::pair<std::string_view, ExportFormat>, 4> kFormatNames{{
    {"text", ExportFormat::text},
    {"ansi", ExportFormat::ansi},
    {"html", ExportFormat::html},
    {"png", ExportFormat::png},
}};

bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

std::optional<ExportFormat> formatNamed(std::string_view name) {
  for (const auto& [formatName, format] : kFormatNames) {
    if (name == formatName) {
      return format;
    }
  }
  return std::nullopt;
}

// The options that take a value, and where it goes.
std::string* valueSlot(std::string_view option, ViewOptions& options, std::string& formatName) {
  if (option == "-f" || option == "--format") {
    return &formatName;
  }
  if (option == "-o" || option == "--output") {
    return &options.outputPath;
  }
  if (option == "--title") {
    options.title.emplace();
    return &*options.title;
  }
  if (option == "--author") {
    return &options.author;
  }
  if (option == "--group") {
    return &options.group;
  }
  return nullptr;
}

std::optional<std::string> checkExport(const ViewOptions& options, bool exportOptionGiven,
                                       std::string_view formatName) {
  if (!options.format) {
    if (!formatName.empty()) {
      return "unknown format " + std::string(formatName) + " (text, ansi, html or png)";
    }
    return exportOptionGiven ? std::optional<std::string>("-o, --title, --author and --group go with --format")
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
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (optionsEnded || !looksLikeOption(argument)) {
      options.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h" || argument == "--help") {
      options.help = true;
      return parsed;
    }
    const auto equals = argument.starts_with("--") ? argument.find('=') : std::string_view::npos;
    const std::string_view option = argument.substr(0, equals);
    std::string* const slot = valueSlot(option, options, formatName);
    if (slot == nullptr) {
      parsed.mistake = "unknown option " + std::string(option);
      return parsed;
    }
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (at + 1 < arguments.size()) {
      value = arguments[++at];
    }
    // A title, author or group may be empty; a format or an output not.
    const bool mayBeEmpty = slot != &formatName && slot != &options.outputPath;
    if (!value || (value->empty() && !mayBeEmpty)) {
      parsed.mistake = "option " + std::string(option) + " needs a value";
      return parsed;
    }
    *slot = *value;
    if (slot == &formatName) {
      options.format = formatNamed(formatName);
    } else {
      exportOptionGiven = true;
    }
  }
  parsed.mistake = checkExport(options, exportOptionGiven, formatName);
  return parsed;
}

}  // namespace view
