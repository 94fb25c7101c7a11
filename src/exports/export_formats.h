#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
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
  std::string option;       // as messages name the format
  bool textForTerminal;     // false: bytes a terminal would not show
  bool drawsOnTerminal;     // ANSI art, drawn in colours as the view draws
  bool carriesSauce;
  std::optional<long long> tallestRows;                 // none: any length
  std::optional<std::string_view> (*whyUnavailable)();  // null: every build makes it
  std::function<std::unique_ptr<ScreenExport>(const ExportWords& words)> make;
};

const ExportKind& exportKindOf(ExportFormat format);

/// A format as the command line names it, and what --help says of it
/// beside the name (empty: nothing).
struct NamedFormat {
  std::string_view name;
  std::string words;
  ExportFormat format;
};

/// Every format, in the order a listing shows them: the screen's own, then
/// the hosts' dialects that are written in their own codes.
std::span<const NamedFormat> everyExportFormat();
std::optional<ExportFormat> exportFormatNamed(std::string_view name);

}  // namespace view
