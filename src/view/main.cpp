#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/code_page_437.h"
#include "dos_screen/message_text.h"
#include "platform/attribute_console.h"
#include "platform/console_device.h"
#include "platform/file_names.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "view/caller_screen.h"
#include "view/console_file_view.h"
#include "view/display_file_view.h"
#include "view/png_picture.h"
#include "view/screen_exports.h"
#include "view/view_options.h"

namespace {

using platform::Failure;
using platform::kStandardStreamName;
using platform::StandardStream;
using view::ExportFormat;

constexpr std::string_view kProgramName = "quellox-view";
constexpr std::string_view kUsage =
    "Usage: quellox-view [-h] FILE...\n"
    "       quellox-view --format FORMAT [-o OUTPUT] [--title TEXT] [--author TEXT] [--group TEXT] FILE\n"
    "Shows bulletins and other display files with @X colour codes in code page 437\n"
    "as a caller's screen would show them, or exports one as that screen.\n"
    "  -f, --format FORMAT  text, ansi (ANSI art with a SAUCE record), html (a web\n"
    "                       page) or png (a picture, at most 4096 rows high)\n"
    "  -o, --output OUTPUT  write the export to OUTPUT, which is replaced only once\n"
    "                       the export is complete; standard output without it\n"
    "  --title TEXT         the title of the page or the art; the file's name without it\n"
    "  --author TEXT        the author of the page or the art\n"
    "  --group TEXT         the group of the art\n"
    "  -h, --help           show this text and exit\n"
    "  --version            show the version and exit\n"
    "A FILE of - is standard input.\n";
constexpr std::string_view kVersionLine = "quellox-view " QUELLOX_VERSION "\n";
constexpr std::string_view kPictureLibrary = "libansilove ";
constexpr std::string_view kNoPictureLibrary = "none";
constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";
constexpr std::string_view kInputIsOutput = "input file is output file";
constexpr std::size_t kOutputFlushSize = 64 * 1024;

constexpr int kAllShown = 0;
constexpr int kSomethingFailed = 1;
constexpr int kBadUsage = 2;
constexpr std::uint8_t kEndedByBreak = 255;  // as quellox's break

// The subject is the caller's (a file's name, an option), shown escaped; the
// reason is the system's words or the program's own.
std::string messageLine(std::string_view subject, std::string_view reason) {
  return std::string(kProgramName) + ": " + dos_screen::escapedForMessage(subject) + ": " + std::string(reason) + "\n";
}

void report(std::string_view subject, std::string_view reason) {
  writeAll(StandardStream::error, messageLine(subject, reason));
}

// Whether the bytes all reached standard output; a failure is reported,
// a reader that went away (a pager quit early) is not.
bool writeOutput(std::string_view bytes) {
  const platform::StreamWrite written = writeAllChecked(StandardStream::output, bytes);
  if (written.outcome == platform::StreamWrite::Outcome::failed) {
    report(kStandardOutputName, written.reason);
  }
  return written.outcome == platform::StreamWrite::Outcome::written;
}

// Standard output fails at once, before any file is read, when it was
// closed at start.
bool standardOutputIsUsable() {
  if (const auto reason = platform::whyUnusable(StandardStream::output)) {
    report(kStandardOutputName, *reason);
    return false;
  }
  return true;
}

// How messages name a file: standard input by its name.
std::string nameOfInput(const std::string& path) {
  return path == kStandardStreamName ? std::string(kStandardInputName) : path;
}

// The program's version, and the drawing library's where pictures are drawn.
std::string versionText() {
  return std::string(kVersionLine) + std::string(kPictureLibrary) +
         std::string(view::pictureLibraryVersion().value_or(kNoPictureLibrary)) + "\n";
}

// A mistake may quote the caller's words, so it is shown escaped.
void reportMistake(std::string_view mistake) {
  writeAll(StandardStream::error, std::string(kProgramName) + ": " + dos_screen::escapedForMessage(mistake) + " (" +
                                      std::string(kProgramName) + " --help shows the usage)\n");
}

// The one of `paths` whose file the stream is, "-" being standard input;
// nothing when the stream is no such disk file.
std::optional<std::string> inputThatIs(StandardStream stream, std::span<const std::string_view> paths) {
  const auto written = platform::diskFileOf(stream);
  const auto found = std::ranges::find_if(paths, [&](std::string_view path) {
    return written && written == (path == kStandardStreamName ? platform::diskFileOf(StandardStream::input)
                                                              : platform::diskFileAt(path));
  });
  return found == paths.end() ? std::nullopt : std::optional(nameOfInput(std::string(*found)));
}

// Nothing is written into a file the run reads, not even the usage text:
// a stream that is one stops the run before anything is read or written,
// reported on the other stream, or nowhere. Past --help, --version or a
// mistake the words may be meant another way than they were read, so each
// may name an input.
bool standardStreamIsAnInput(const view::ParsedOptions& parsed, std::span<const std::string_view> words) {
  const std::vector<std::string_view> files(parsed.options.files.begin(), parsed.options.files.end());
  const bool commandLineRead = !parsed.mistake && !parsed.options.help && !parsed.options.version;
  const std::span<const std::string_view> inputs = commandLineRead ? std::span(files) : words;
  const auto outputIsInput = inputThatIs(StandardStream::output, inputs);
  const auto errorIsInput = inputThatIs(StandardStream::error, inputs);
  if (outputIsInput && !errorIsInput) {
    report(*outputIsInput, kInputIsOutput);
  } else if (errorIsInput && !outputIsInput) {
    writeAll(StandardStream::output, messageLine(*errorIsInput, kInputIsOutput));
  }
  return outputIsInput || errorIsInput;
}

// Feeds an open file to `showPart` a part at a time. False when the file
// could not be read to its end (reported here) or `showPart` stopped
// (reported there).
template <class ShowPart>
bool readInParts(platform::InputStream& input, const std::string& path, ShowPart showPart) {
  std::string part;
  for (;;) {
    if (const Failure failure = input.read(part)) {
      report(nameOfInput(path), failure->words);
      return false;
    }
    if (part.empty()) {
      return true;
    }
    if (!showPart(std::string_view(part))) {
      return false;
    }
  }
}

// The same for a file named, which is opened first.
template <class ShowPart>
bool readInParts(const std::string& path, ShowPart showPart) {
  Failure failure;
  platform::InputStream input = platform::InputStream::open(path, failure);
  if (!failure) {
    failure = platform::refuseStandardOutputAsInput(input);
  }
  if (failure) {
    report(nameOfInput(path), failure->words);
    return false;
  }
  return readInParts(input, path, showPart);
}

// Shows the files one after another on the screen, handing on what it
// makes in `out` after each part.
int showFiles(std::span<const std::string> paths, view::DisplayFileScreen& screen, std::string& out) {
  int exitCode = kAllShown;
  for (const std::string& path : paths) {
    bool written = true;
    const bool read = readInParts(path, [&](std::string_view part) {
      screen.show(part);
      written = writeOutput(out);
      out.clear();
      return written;
    });
    if (!written) {
      return kSomethingFailed;
    }
    screen.endFile();
    if (!read) {
      exitCode = kSomethingFailed;
    }
  }
  screen.finish();
  return writeOutput(out) ? exitCode : kSomethingFailed;
}

int showOnTerminal(std::span<const std::string> paths) {
  std::string out;
  // A Windows console is drawn through the console API, in the attributes.
  if (platform::AttributeConsole::onStandardOutput()) {
    platform::AttributeConsole console(view::kScreenColumns);
    view::ConsoleFileView screen(console);
    return showFiles(paths, screen, out);
  }
  // A signal that cuts the drawing off gives the terminal its own colours
  // and its cursor back; the drawing ends in them itself.
  platform::beginDrawingOnOutput();
  view::DisplayFileView screen(terminalWidth(StandardStream::output), terminalHeight(StandardStream::output), out);
  const int exitCode = showFiles(paths, screen, out);
  platform::endDrawingOnOutput();
  return exitCode;
}

// Off a terminal the files are the text of the screen they make together.
int showAsText(std::span<const std::string> paths) {
  if (!standardOutputIsUsable()) {
    return kSomethingFailed;
  }
  view::TextExport text;
  std::string out;
  view::CallerScreen screen([&](const view::ScreenRow& row) { text.row(row, out); });
  return showFiles(paths, screen, out);
}

std::string todaysDate() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const auto digits = [](int number, std::size_t width) {
    const std::string text = std::to_string(number);
    return std::string(width - std::min(width, text.size()), '0') + text;
  };
  return digits(static_cast<int>(today.year()), 4) + digits(static_cast<int>(static_cast<unsigned>(today.month())), 2) +
         digits(static_cast<int>(static_cast<unsigned>(today.day())), 2);
}

std::string defaultTitle(const std::string& path) {
  if (path == kStandardStreamName) {
    return std::string(kStandardInputName);
  }
  return std::string(platform::nameWithoutDirectory(path));
}

// The SAUCE record's fields in code page 437, or the mistake of one too long.
std::optional<std::string> sauceFieldsFor(const view::ViewOptions& options, view::SauceFields& sauce) {
  struct Field {
    std::string_view option;
    std::string given;
    std::size_t length;
    std::string* into;
  };
  const bool titleGiven = options.title.has_value();
  const std::vector<Field> fields{
      {"--title", titleGiven ? *options.title : defaultTitle(options.files.front()), view::SauceFields::kTitleLength,
       &sauce.title},
      {"--author", options.author, view::SauceFields::kAuthorLength, &sauce.author},
      {"--group", options.group, view::SauceFields::kGroupLength, &sauce.group},
  };
  for (const Field& field : fields) {
    *field.into = dos_screen::codePage437Of(field.given);
    const bool defaulted = field.option == "--title" && !titleGiven;
    if (field.into->size() > field.length && !defaulted) {
      return std::string(field.option) + " has room for " + std::to_string(field.length) +
             " characters in the SAUCE record";
    }
    field.into->resize(std::min(field.into->size(), field.length));
  }
  sauce.date = todaysDate();
  return std::nullopt;
}

std::unique_ptr<view::ScreenExport> exportFor(const view::ViewOptions& options, const view::SauceFields& sauce) {
  switch (*options.format) {
    case ExportFormat::text:
      return std::make_unique<view::TextExport>();
    case ExportFormat::html:
      return std::make_unique<view::HtmlExport>(options.title.value_or(defaultTitle(options.files.front())),
                                                options.author);
    case ExportFormat::ansi:
    case ExportFormat::png:
      return std::make_unique<view::AnsiExport>(sauce);
  }
  return nullptr;
}

// Writes the export as the screen's rows come, or all at the end for a
// picture; the output takes the named file's place only when complete. The
// file is opened before the output, so that neither a standard input that
// cannot be read nor an output that is the file itself touches the output.
class ExportRun {
 public:
  ExportRun(const view::ViewOptions& options, std::unique_ptr<view::ScreenExport> screenExport)
      : options_(options),
        export_(std::move(screenExport)),
        outputPath_(options.outputPath.empty() ? std::string(kStandardStreamName) : options.outputPath),
        outputName_(outputPath_ == kStandardStreamName ? std::string(kStandardOutputName) : outputPath_),
        screen_([this](const view::ScreenRow& row) { export_->row(row, out_); }) {}

  int run() {
    const std::string& path = options_.files.front();
    Failure failure;
    platform::InputStream input = platform::InputStream::open(path, failure);
    if (failure) {
      report(nameOfInput(path), failure->words);
      return kSomethingFailed;
    }
    if (!openOutput(input.identity())) {
      return kSomethingFailed;
    }
    export_->begin(out_);
    const bool read = readInParts(input, path, [&](std::string_view part) {
      screen_.show(part);
      return fitsInPicture() && writeOut(kOutputFlushSize);
    });
    if (!read) {
      return kSomethingFailed;
    }
    screen_.endFile();
    screen_.finish();
    export_->end(out_);
    if (!fitsInPicture() || !drawPicture() || !writeOut(0)) {
      return kSomethingFailed;
    }
    // A break before this point ends the export, the old output kept; from
    // here on it is held off, and the export completes.
    platform::holdBreakToTheEnd();
    if (const Failure failure = output_->complete()) {
      report(outputName_, failure->words);
      return kSomethingFailed;
    }
    if (const auto& notKept = output_->notKept()) {
      report(outputName_, "warning: " + *notKept);
    }
    return kAllShown;
  }

 private:
  bool isPicture() const { return options_.format == ExportFormat::png; }

  bool openOutput(const platform::FileIdentity& input) {
    Failure failure;
    output_ = platform::OutputFile::open(outputPath_, std::span(&input, 1), failure);
    if (failure) {
      report(outputName_, failure->words);
    }
    return !failure;
  }

  bool fitsInPicture() {
    if (isPicture() && screen_.rows() > view::kTallestPictureRows) {
      report(options_.files.front(), "taller than the " + std::to_string(view::kTallestPictureRows) +
                                         " rows of the tallest picture (--format html takes any length)");
      return false;
    }
    return true;
  }

  bool drawPicture() {
    if (!isPicture()) {
      return true;
    }
    if (screen_.rows() == 0) {
      report(options_.files.front(), "shows nothing, and a picture needs a row at least");
      return false;
    }
    view::Picture picture = view::drawPicture(out_);
    if (picture.failure) {
      report(options_.files.front(), "the picture could not be drawn: " + *picture.failure);
      return false;
    }
    out_ = std::move(picture.png);
    return true;
  }

  // Hands on what the export has made once there is `atLeast` of it; a
  // picture is drawn from the whole of it, at the end.
  bool writeOut(std::size_t atLeast) {
    if (out_.empty() || out_.size() < atLeast || (isPicture() && atLeast > 0)) {
      return true;
    }
    if (output_->isStandardOutput()) {
      const bool written = writeOutput(out_);
      out_.clear();
      return written;
    }
    if (const Failure failure = output_->write(out_)) {
      report(outputName_, failure->words);
      return false;
    }
    out_.clear();
    return true;
  }

  const view::ViewOptions& options_;
  std::unique_ptr<view::ScreenExport> export_;
  std::string outputPath_;  // "-" for standard output
  std::string outputName_;
  std::string out_;
  view::CallerScreen screen_;
  std::optional<platform::OutputFile> output_;
};

int exportFile(const view::ViewOptions& options) {
  if (const auto whyNot = view::whyNoPictures(); options.format == ExportFormat::png && whyNot) {
    report("--format png", *whyNot);
    return kBadUsage;
  }
  const bool toStandardOutput = options.outputPath.empty() || options.outputPath == kStandardStreamName;
  if (options.format == ExportFormat::png && toStandardOutput && isTerminal(StandardStream::output)) {
    reportMistake("--format png: a picture is no text for a terminal; name a file with -o");
    return kBadUsage;
  }
  view::SauceFields sauce;
  if (options.format == ExportFormat::ansi || options.format == ExportFormat::png) {
    if (const auto mistake = sauceFieldsFor(options, sauce)) {
      reportMistake(*mistake);
      return kBadUsage;
    }
  }
  // ANSI art sent to a terminal draws there as the view does: a signal that
  // cuts it off gives the terminal back the same way.
  const bool drawsOnTerminal =
      options.format == ExportFormat::ansi && toStandardOutput && isTerminal(StandardStream::output);
  if (drawsOnTerminal) {
    platform::beginDrawingOnOutput();
  }
  const int exitCode = ExportRun(options, exportFor(options, sauce)).run();
  platform::endDrawingOnOutput();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // So that no file opened for showing can take the place of standard
  // output, and a closed one fails the job that needs it.
  if (const auto error = platform::holdClosedStandardStreams(); error != platform::kNoError) {
    return kSomethingFailed;
  }
  platform::failOnBrokenPipes();
  platform::endAtBreak(kEndedByBreak);
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  const view::ParsedOptions parsed = view::parseViewOptions(words);
  const view::ViewOptions& options = parsed.options;
  if (standardStreamIsAnInput(parsed, words)) {
    return kSomethingFailed;
  }
  if (parsed.mistake) {
    reportMistake(*parsed.mistake);
    return kBadUsage;
  }
  if (options.help) {
    return writeOutput(kUsage) ? kAllShown : kSomethingFailed;
  }
  if (options.version) {
    return writeOutput(versionText()) ? kAllShown : kSomethingFailed;
  }
  if (options.files.empty()) {
    writeAll(StandardStream::error, kUsage);
    return kBadUsage;
  }
  if (options.format) {
    return exportFile(options);
  }
  return isTerminal(StandardStream::output) ? showOnTerminal(options.files) : showAsText(options.files);
}
