#include "exports/export_formats.h"

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "dialects/dialect_table.h"
#include "dialects/dialect_writing.h"
#include "exports/png_picture.h"

namespace view {

namespace {

// The export of a dialect's codes: bit 7 as the caller says, or as the
// dialect's own hosts show it.
std::unique_ptr<ScreenExport> dialectExport(dialects::Dialect dialect, const ExportWords& words) {
  const dialects::Bit7 bitSeven = words.ice ? dialects::Bit7::brightBackground : dialects::defaultBit7(dialect);
  return std::make_unique<DialectExport>(dialect, bitSeven);
}

// A host's dialect: text for a terminal that, but for ANSI's own, shows
// its codes as text.
ExportKind dialectKind(dialects::Dialect dialect) {
  return {
      .option = "--format " + std::string(dialects::nameOf(dialect)),
      .textForTerminal = true,
      .drawsOnTerminal = dialects::entryOf(dialect).writer.utf8,
      .carriesSauce = false,
      .tallestRows = std::nullopt,
      .whyUnavailable = nullptr,
      .make = [dialect](const ExportWords& words) { return dialectExport(dialect, words); },
  };
}

std::vector<NamedFormat> namedFormats() {
  std::vector<NamedFormat> formats{
      {"text", "", ScreenFormat::text},
      {"ansi", "ANSI art with a SAUCE record", ScreenFormat::ansi},
      {"html", "a web page", ScreenFormat::html},
      {"png", "a picture, at most " + std::to_string(kTallestPictureRows) + " rows high", ScreenFormat::png},
  };
  for (const dialects::DialectEntry& entry : dialects::dialectTable()) {
    if (entry.exportedInItsCodes) {
      formats.push_back({entry.name, std::string(entry.exportWords), entry.dialect});
    }
  }
  return formats;
}

const ExportKind& screenKindOf(ScreenFormat format) {
  static const ExportKind kText{
      .option = "--format text",
      .textForTerminal = true,
      .drawsOnTerminal = false,
      .carriesSauce = false,
      .tallestRows = std::nullopt,
      .whyUnavailable = nullptr,
      .make = [](const ExportWords&) -> std::unique_ptr<ScreenExport> { return std::make_unique<TextExport>(); },
  };
  static const ExportKind kAnsi{
      .option = "--format ansi",
      .textForTerminal = true,
      .drawsOnTerminal = true,
      .carriesSauce = true,
      .tallestRows = std::nullopt,
      .whyUnavailable = nullptr,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        return std::make_unique<AnsiExport>(words.sauce);
      },
  };
  static const ExportKind kHtml{
      .option = "--format html",
      .textForTerminal = true,
      .drawsOnTerminal = false,
      .carriesSauce = false,
      .tallestRows = std::nullopt,
      .whyUnavailable = nullptr,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        return std::make_unique<HtmlExport>(words.title, words.author);
      },
  };
  // A picture is drawn whole, by a library that a build may leave out.
  static const ExportKind kPng{
      .option = "--format png",
      .textForTerminal = false,
      .drawsOnTerminal = false,
      .carriesSauce = false,
      .tallestRows = kTallestPictureRows,
      .whyUnavailable = whyNoPictures,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        return std::make_unique<PngExport>(words.ice);
      },
  };
  switch (format) {
    case ScreenFormat::text:
      return kText;
    case ScreenFormat::ansi:
      return kAnsi;
    case ScreenFormat::html:
      return kHtml;
    case ScreenFormat::png:
      return kPng;
  }
  return kText;
}

}  // namespace

const ExportKind& exportKindOf(ExportFormat format) {
  if (const auto* screen = std::get_if<ScreenFormat>(&format)) {
    return screenKindOf(*screen);
  }
  // The hosts' kinds, made once, in the table's order.
  static const std::vector<ExportKind> kDialectKinds = [] {
    std::vector<ExportKind> kinds;
    for (const dialects::Dialect dialect : dialects::everyDialect()) {
      kinds.push_back(dialectKind(dialect));
    }
    return kinds;
  }();
  return kDialectKinds[static_cast<std::size_t>(std::get<dialects::Dialect>(format))];
}

std::span<const NamedFormat> everyExportFormat() {
  static const std::vector<NamedFormat> kFormats = namedFormats();
  return kFormats;
}

std::optional<ExportFormat> exportFormatNamed(std::string_view name) {
  for (const NamedFormat& named : everyExportFormat()) {
    if (named.name == name) {
      return named.format;
    }
  }
  return std::nullopt;
}

}  // namespace view
