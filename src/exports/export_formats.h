#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "exports/screen_exports.h"
#include "viewer/view_request.h"

/// Each export format and what it is, decided in one place.
namespace view {

/// What the caller's words make of an export.
struct ExportWords {
  std::string title;  // UTF-8: the one given, or the file's name
  std::string author;
  SauceFields sauce;  // for a format that carries the record
  bool ice = false;   // bit 7 is a bright background
};

struct ExportKind {
  std::string_view option;  // as messages name the format
  bool textForTerminal;     // false: bytes a terminal would not show
  bool drawsOnTerminal;     // ANSI art, drawn in colours as the view draws
  bool carriesSauce;
  std::optional<long long> tallestRows;                 // none: any length
  std::optional<std::string_view> (*whyUnavailable)();  // null: every build makes it
  std::unique_ptr<ScreenExport> (*make)(const ExportWords& words);
};

const ExportKind& exportKindOf(ExportFormat format);

}  // namespace view
