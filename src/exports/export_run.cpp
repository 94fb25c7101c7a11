#include "exports/export_run.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "dos_screen/utf8.h"
#include "exports/export_formats.h"
#include "exports/screen_exports.h"
#include "platform/console_device.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "screen/caller_screen.h"
#include "viewer/file_dialect.h"
#include "viewer/viewer_run.h"

namespace view {

namespace {

using platform::kStandardStreamName;
using platform::StandardStream;

constexpr std::size_t kOutputFlushSize = 64 * 1024;
constexpr std::string_view kNothingWritten = "; nothing written (--strict)";
constexpr std::string_view kChangedWhileRead = "changed while it was read";
constexpr std::string_view kHoldingBack = "the export held back in a temporary file: ";

// What a message says of the cells an export changed.
std::string changedCellsWords(const ChangedCells& changed, std::string_view option) {
  return std::to_string(changed.count) + (changed.count == 1 ? " cell" : " cells") + " changed by " +
         std::string(option) + ", the first at row " + std::to_string(changed.firstRow) + ", column " +
         std::to_string(changed.firstColumn);
}

std::string defaultTitle(const std::string& path) {
  if (path == kStandardStreamName) {
    return std::string(kStandardInputName);
  }
  return std::string(platform::nameWithoutDirectory(path));
}

// Writes the export as the screen's rows come; the output takes the named
// file's place only when complete. The file is opened before the output,
// so that neither a standard input that cannot be read nor an output that
// is the file itself touches the output. The file is read once, whatever
// it is (a pipe or a FIFO can be read but once): a strict export holds its
// bytes back until the whole file has been read and no cell changed, in
// the temporary file that is to replace the output, or in a scratch file
// for an output that takes its bytes as they come (standard output, a
// device, a FIFO).
class ExportRun {
 public:
  ExportRun(const ViewOptions& options, const ExportKind& kind, std::unique_ptr<ScreenExport> screenExport)
      : options_(options),
        kind_(kind),
        export_(std::move(screenExport)),
        outputPath_(options.outputPath.empty() ? std::string(kStandardStreamName) : options.outputPath),
        outputName_(outputPath_ == kStandardStreamName ? std::string(kStandardOutputName) : outputPath_),
        screen_([this](const ScreenRow& row) { export_->row(row, out_); }) {}

  int run() {
    platform::Result<platform::InputStream> opened = openInput();
    if (!opened) {
      return kSomethingFailed;
    }
    platform::InputStream& input = *opened;
    if (!openOutput(input.identity()) || (options_.strict && !holdBack())) {
      return kSomethingFailed;
    }
    export_->begin(out_);
    if (!showFile(input, [&] { return fitsInRows() && writeOut(kOutputFlushSize); })) {
      return kSomethingFailed;
    }
    if (!fitsInRows() || !endExport() || !writeOut(0)) {
      return kSomethingFailed;
    }
    if (!letOut(input)) {
      return kSomethingFailed;
    }
    // A break before this point ends the export, the old output kept; from
    // here on it is held off, and the export completes.
    platform::holdBreakToTheEnd();
    if (const auto completed = output_->complete(); !completed) {
      report(outputName_, completed.failure().words());
      return kSomethingFailed;
    }
    if (const auto& notKept = output_->notKept()) {
      report(outputName_, "warning: " + *notKept);
    }
    return kAllShown;
  }

 private:
  // The file to export, opened; a failure is reported.
  platform::Result<platform::InputStream> openInput() {
    const std::string& path = options_.files.front();
    platform::Result<platform::InputStream> opened = platform::InputStream::open(path);
    if (!opened) {
      report(nameOfInput(path), opened.failure().words());
    }
    return opened;
  }

  // Draws the file on the screen, read in the dialect that the options or
  // the file tell, calling `afterPart` after each part; false when the file
  // could not be read or `afterPart` stopped it.
  template <class AfterPart>
  bool showFile(platform::InputStream& input, AfterPart afterPart) {
    const std::string& path = options_.files.front();
    bool firstPart = true;
    const bool read = readInParts(input, path, [&](std::string_view part) {
      if (firstPart) {
        screen_.startFile(dialectOfFile(options_.from, path, part));
        firstPart = false;
      }
      screen_.show(part);
      return afterPart();
    });
    if (!read) {
      return false;
    }
    screen_.endFile();
    screen_.finish();
    return true;
  }

  void reportChangedCells(std::string_view after) {
    const ChangedCells changed = export_->changedCells();
    if (changed.count > 0) {
      report(nameOfInput(options_.files.front()), changedCellsWords(changed, kind_.option) + std::string(after));
    }
  }

  // Whether the export, complete, may go out: with its changed cells
  // reported, or, strict, once it has passed and what it held back is out.
  bool letOut(const platform::InputStream& input) {
    if (!options_.strict) {
      reportChangedCells("");
      return true;
    }
    return passesStrict(input) && handOnHeldBack();
  }

  // Whether a strict export may go out: the file read is one state of it,
  // and the export changed no cell of it; each refusal is reported.
  bool passesStrict(const platform::InputStream& input) {
    const std::string name = nameOfInput(options_.files.front());
    const platform::Result<bool> changed = input.changedSinceOpened();
    if (!changed) {
      report(name, changed.failure().words());
      return false;
    }
    if (*changed) {
      report(name, std::string(kChangedWhileRead) + std::string(kNothingWritten));
      return false;
    }
    reportChangedCells(kNothingWritten);
    return export_->changedCells().count == 0;
  }

  bool openOutput(const platform::FileIdentity& input) {
    platform::Result<platform::OutputFile> opened = platform::OutputFile::open(outputPath_, std::span(&input, 1));
    if (!opened) {
      report(outputName_, opened.failure().words());
      return false;
    }
    output_ = std::move(*opened);
    return true;
  }

  // An output that takes its bytes as they come gets them only once the
  // export has passed: until then they wait in a scratch file.
  bool holdBack() {
    if (output_->holdsBytesUntilComplete()) {
      return true;
    }
    platform::Result<platform::ScratchFile> opened = platform::ScratchFile::open();
    if (!opened) {
      reportHoldingBack(opened.failure());
      return false;
    }
    heldBack_ = std::move(*opened);
    return true;
  }

  void reportHoldingBack(const platform::Failure& failure) {
    report(outputName_, std::string(kHoldingBack) + failure.words());
  }

  // The scratch file's bytes, all of them, to the output, each part ending
  // after a whole character: a console reads each part as text of its own.
  bool handOnHeldBack() {
    if (!heldBack_) {
      return true;
    }
    std::string cut;  // the start of a character that the part before cut short
    for (std::string piece;;) {
      if (const auto read = heldBack_->readBack(piece); !read) {
        reportHoldingBack(read.failure());
        return false;
      }
      if (piece.empty()) {
        return cut.empty() || sendToOutput(cut);
      }
      piece.insert(0, cut);
      const std::size_t whole = dos_screen::lengthOfWholeCharacters(piece);
      cut.assign(piece, whole);
      if (!sendToOutput(std::string_view(piece).substr(0, whole))) {
        return false;
      }
    }
  }

  // The screen is stopped as soon as it has more rows than the format takes.
  bool fitsInRows() {
    if (kind_.tallestRows && screen_.rows() > *kind_.tallestRows) {
      report(options_.files.front(), "taller than the " + std::to_string(*kind_.tallestRows) +
                                         " rows of the tallest picture (--format html takes any length)");
      return false;
    }
    return true;
  }

  bool endExport() {
    if (const auto failure = export_->end(out_)) {
      report(options_.files.front(), *failure);
      return false;
    }
    return true;
  }

  // Hands on what the export has made once there is `atLeast` of it: held
  // back, or to the output.
  bool writeOut(std::size_t atLeast) {
    if (out_.empty() || out_.size() < atLeast) {
      return true;
    }
    bool written = true;
    if (heldBack_) {
      if (const auto held = heldBack_->write(out_); !held) {
        reportHoldingBack(held.failure());
        written = false;
      }
    } else {
      written = sendToOutput(out_);
    }
    out_.clear();
    return written;
  }

  // An export is text for a terminal: a console named as the output takes
  // it through its own writer, as standard output on a console does.
  bool sendToOutput(std::string_view bytes) {
    if (output_->isStandardOutput()) {
      return writeOutput(bytes);
    }
    if (const auto written = output_->writeText(bytes); !written) {
      report(outputName_, written.failure().words());
      return false;
    }
    return true;
  }

  const ViewOptions& options_;
  const ExportKind& kind_;
  std::unique_ptr<ScreenExport> export_;
  std::string outputPath_;  // "-" for standard output
  std::string outputName_;
  std::string out_;
  CallerScreen screen_;
  std::optional<platform::OutputFile> output_;
  // A strict export's bytes, for an output that takes them as they come.
  std::optional<platform::ScratchFile> heldBack_;
};

}  // namespace

int exportFile(const ViewOptions& options) {
  const ExportKind& kind = exportKindOf(*options.format);
  if (const auto whyNot = kind.whyUnavailable ? kind.whyUnavailable() : std::nullopt) {
    report(kind.option, *whyNot);
    return kBadUsage;
  }
  const bool toStandardOutput = options.outputPath.empty() || options.outputPath == kStandardStreamName;
  const bool toTerminal = toStandardOutput && isTerminal(StandardStream::output);
  if (!kind.textForTerminal && toTerminal) {
    reportMistake(std::string(kind.option) + ": a picture is no text for a terminal; name a file with -o");
    return kBadUsage;
  }
  const std::string fileTitle = defaultTitle(options.files.front());
  ExportWords words{options.title.value_or(fileTitle), options.author, {}, options.ice};
  if (kind.carriesSauce) {
    if (const auto mistake = sauceFieldsFor(options.title, fileTitle, options.author, options.group, words.sauce)) {
      reportMistake(*mistake);
      return kBadUsage;
    }
    words.sauce.iceColours = options.ice;
  }
  // ANSI art sent to a terminal draws there as the view does: a signal that
  // cuts it off gives the terminal back the same way.
  if (kind.drawsOnTerminal && toTerminal) {
    platform::beginDrawingOnOutput();
  }
  const int exitCode = ExportRun(options, kind, kind.make(words)).run();
  platform::endDrawingOnOutput();
  return exitCode;
}

}  // namespace view
