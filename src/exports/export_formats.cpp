#include "exports/export_formats.h"

#include "exports/png_picture.h"

namespace view {

namespace {

// A host's dialect: text for a terminal that, but for ANSI's own, shows
// its codes as text.
template <dialects::Dialect dialect>
ExportKind dialectKind(std::string_view option) {
  return {
      .option = option,
      .textForTerminal = true,
      .drawsOnTerminal = dialect == dialects::Dialect::ansiUtf8,
      .carriesSauce = false,
      .tallestRows = std::nullopt,
      .whyUnavailable = nullptr,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        const dialects::Bit7 bitSeven =
            words.ice ? dialects::Bit7::brightBackground : dialects::defaultBit7(dialect);
        return std::make_unique<DialectExport>(dialect, bitSeven);
      },
  };
}

}  // namespace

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
      .carriesSauce = false,
      .tallestRows = kTallestPictureRows,
      .whyUnavailable = whyNoPictures,
      .make = [](const ExportWords& words) -> std::unique_ptr<ScreenExport> {
        return std::make_unique<PngExport>(words.ice);
      },
  };
  static const ExportKind kPcb = dialectKind<dialects::Dialect::pcb>("--format pcb");
  static const ExportKind kWildcat = dialectKind<dialects::Dialect::wildcat>("--format wildcat");
  static const ExportKind kCtrlA = dialectKind<dialects::Dialect::ctrlA>("--format ctrla");
  static const ExportKind kPipe = dialectKind<dialects::Dialect::pipe>("--format pipe");
  static const ExportKind kMystic = dialectKind<dialects::Dialect::mystic>("--format mystic");
  static const ExportKind kWwiv = dialectKind<dialects::Dialect::wwiv>("--format wwiv");
  static const ExportKind kAvatar = dialectKind<dialects::Dialect::avatar>("--format avatar");
  static const ExportKind kAnsiUtf8 = dialectKind<dialects::Dialect::ansiUtf8>("--format ansi-utf8");
  switch (format) {
    case ExportFormat::text:
      return kText;
    case ExportFormat::ansi:
      return kAnsi;
    case ExportFormat::html:
      return kHtml;
    case ExportFormat::png:
      return kPng;
    case ExportFormat::pcb:
      return kPcb;
    case ExportFormat::wildcat:
      return kWildcat;
    case ExportFormat::ctrlA:
      return kCtrlA;
    case ExportFormat::pipe:
      return kPipe;
    case ExportFormat::mystic:
      return kMystic;
    case ExportFormat::wwiv:
      return kWwiv;
    case ExportFormat::avatar:
      return kAvatar;
    case ExportFormat::ansiUtf8:
      return kAnsiUtf8;
  }
  return kText;
}

}  // namespace view
