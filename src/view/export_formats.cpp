#include "view/export_formats.h"

#include "view/png_picture.h"

namespace view {

const ExportKind& exportKindOf(ExportFormat format) {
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
      .carriesSauce = true,
      .tallestRows = kTallestPictureRows,
      .whyUnavailable = whyNoPictures,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        return std::make_unique<PngExport>(words.sauce);
      },
  };
  switch (format) {
    case ExportFormat::text:
      return kText;
    case ExportFormat::ansi:
      return kAnsi;
    case ExportFormat::html:
      return kHtml;
    case ExportFormat::png:
      return kPng;
  }
  return kText;
}

}  // namespace view
