#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dialects/dialect.h"

namespace view {

/// The screen's own export formats.
enum class ScreenFormat {
  text,
  ansi,  // ANSI art with a SAUCE record
  html,
  png,
};

/// An export: one of the screen's own formats, or a host's dialect in its
/// own codes.
using ExportFormat = std::variant<ScreenFormat, dialects::Dialect>;

/// What quellox-view is asked to do.
struct ViewOptions {
  bool help = false;
  bool version = false;
  std::optional<ExportFormat> format;  // none: show the files
  std::string outputPath;              // empty: standard output
  std::optional<std::string> title;    // as given, UTF-8
  std::string author;
  std::string group;
  // How an export writes bit 7, and whether a changed cell fails it.
  bool ice = false;     // bit 7 is a bright background
  bool strict = false;  // a changed cell: exit 1, nothing written
  std::vector<std::string> files;

  // What the files are read in, and the render check.
  std::optional<dialects::Dialect> from;  // none: by each file's name, then its bytes
  bool check = false;
  bool checkAsJson = false;
  std::vector<std::string> hosts;    // the hosts to check on; none: every host
  std::vector<std::string> clients;  // the callers' terminals they send to; none: the hosts' own
  int jobs = 1;                      // the files checked at once
};

}  // namespace view
