#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_run.h"
#include "dos_screen/console_renderer.h"
#include "exports/export_run.h"
#include "exports/png_picture.h"
#include "exports/screen_exports.h"
#include "platform/attribute_console.h"
#include "platform/console_device.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "platform/user_file_streams.h"
#include "screen/caller_screen.h"
#include "view/view_options.h"
#include "viewer/file_dialect.h"
#include "viewer/rows_view.h"
#include "viewer/viewer_run.h"

namespace {

using platform::kStandardStreamName;
using platform::StandardStream;
using view::kAllShown;
using view::kBadUsage;
using view::kSomethingFailed;
using view::nameOfInput;
using view::report;
using view::writeOutput;

constexpr std::string_view kVersionLine = "quellox-view " QUELLOX_VERSION "\n";
constexpr std::string_view kPictureLibrary = "libansilove ";
constexpr std::string_view kNoPictureLibrary = "none";
constexpr std::string_view kPicturesDrawn = ": pictures are drawn";
constexpr std::string_view kNoPictures = ": no pictures: ";

// Standard output fails at once, before any file is read, when it was
// closed at start.
bool standardOutputIsUsable() {
  if (const auto usable = platform::streamUsable(StandardStream::output); !usable) {
    report(view::kStandardOutputName, usable.failure().words());
    return false;
  }
  return true;
}

// The program's version, the drawing library's that the build was made
// for, and whether this machine draws pictures with it: the library is
// loaded to find out, as a picture would load it.
std::string versionText() {
  const std::optional<std::string_view> whyNot = view::whyNoPictures();
  return std::string(kVersionLine) + std::string(kPictureLibrary) +
         std::string(view::pictureLibraryVersion().value_or(kNoPictureLibrary)) +
         (whyNot ? std::string(kNoPictures) + std::string(*whyNot) : std::string(kPicturesDrawn)) + "\n";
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
  const std::string refusal = platform::inputIsOutput().words();
  if (outputIsInput && !errorIsInput) {
    report(*outputIsInput, refusal);
  } else if (errorIsInput && !outputIsInput) {
    writeAll(StandardStream::output, view::messageLine(*errorIsInput, refusal));
  }
  return outputIsInput || errorIsInput;
}

// No users.cnf or users.dat is written, whatever the command line: a
// stream that is one stops the run before anything is read or written,
// reported on the other stream, or nowhere.
bool standardStreamIsAUserFile(std::span<char* const> words) {
  const platform::UserFileStreams streams = platform::userFileStreams(words);
  if (!streams.any()) {
    return false;
  }
  streams.report(view::kProgramName);
  return true;
}

// Feeds a file named to `showPart`, opening it first.
template <class ShowPart>
bool readInParts(const std::string& path, ShowPart showPart) {
  std::optional<platform::InputStream> input = view::openToShow(path);
  return input && view::readInParts(*input, path, showPart);
}

// A clearing on a terminal: as many line ends as it has rows push every
// row up to the cursor's into its history, whichever row the cursor is
// on, so that what it showed is cleared from sight but not lost.
void clearTerminal(dos_screen::ConsoleRenderer& renderer, int height, std::uint8_t attribute, std::string& out) {
  constexpr bool kTerminalColours = false;  // cleared in the file's colours
  out.append(static_cast<std::size_t>(height), '\n');
  renderer.clear(attribute, kTerminalColours, out);
}

// Shows the files one after another on the screen that `makeScreen` makes
// for the first file's dialect, once its first part tells it; each file is
// read in its own. What the screen makes in `out` is handed on after each
// part, and once more after the last file.
template <class MakeScreen>
int showFiles(const view::ViewOptions& options, MakeScreen makeScreen, std::string& out) {
  int exitCode = kAllShown;
  std::unique_ptr<view::FileScreen> screen;
  for (const std::string& path : options.files) {
    bool written = true;
    bool firstPart = true;
    const bool read = readInParts(path, [&](std::string_view part) {
      if (firstPart) {
        const dialects::Dialect dialect = view::dialectOfFile(options.from, path, part);
        if (!screen) {
          screen = makeScreen(dialect);
        }
        screen->startFile(dialect);
        firstPart = false;
      }
      screen->show(part);
      written = writeOutput(out);
      out.clear();
      return written;
    });
    if (!written) {
      return kSomethingFailed;
    }
    if (screen) {
      screen->endFile();
    }
    if (!read) {
      exitCode = kSomethingFailed;
    }
  }
  if (screen) {
    screen->finish();
  }
  const bool written = writeOutput(out);
  out.clear();
  return written ? exitCode : kSomethingFailed;
}

// The files are drawn on one caller's screen, each in its own dialect,
// and the view writes its rows out as runs of one attribute.
int showOnTerminal(const view::ViewOptions& options) {
  std::string out;
  // A Windows console is drawn through the console API, in the attributes.
  if (platform::AttributeConsole::onStandardOutput()) {
    platform::AttributeConsole console(view::kScreenColumns);
    const auto makeScreen = [&](dialects::Dialect) {
      return std::make_unique<view::RowsView>(
          [&](std::string_view bytes, std::uint8_t attribute) { console.write(bytes, attribute); },
          [&](std::uint8_t attribute) { console.clear(attribute); });
    };
    return showFiles(options, makeScreen, out);
  }
  // A signal that cuts the drawing off gives the terminal its own colours
  // and its cursor back; the drawing ends in them itself.
  platform::beginDrawingOnOutput();
  const int width = terminalWidth(StandardStream::output);
  const int height = terminalHeight(StandardStream::output);
  dos_screen::ConsoleRenderer renderer(dos_screen::ConsoleRenderer::Target::terminal,
                                       std::min(width, view::kScreenColumns),
                                       dos_screen::ConsoleRenderer::Source::displayFile);
  const auto makeScreen = [&](dialects::Dialect) {
    return std::make_unique<view::RowsView>(
        [&](std::string_view bytes, std::uint8_t attribute) { renderer.write(bytes, attribute, out); },
        [&](std::uint8_t attribute) { clearTerminal(renderer, height, attribute, out); });
  };
  const int exitCode = showFiles(options, makeScreen, out);
  renderer.leave(out);
  const bool written = writeOutput(out);
  platform::endDrawingOnOutput();
  return written ? exitCode : kSomethingFailed;
}

// Off a terminal the files are the text of the screen they make together.
int showAsText(const view::ViewOptions& options) {
  if (!standardOutputIsUsable()) {
    return kSomethingFailed;
  }
  view::TextExport text;
  std::string out;
  const auto makeScreen = [&](dialects::Dialect dialect) {
    return std::make_unique<view::CallerScreen>([&](const view::ScreenRow& row) { text.row(row, out); }, dialect);
  };
  return showFiles(options, makeScreen, out);
}

}  // namespace

int main(int argc, char** argv) {
  // So that no file opened for showing can take the place of standard
  // output, and a closed one fails the job that needs it.
  if (!platform::holdClosedStandardStreams()) {
    return kSomethingFailed;
  }
  platform::failOnBrokenPipes();
  platform::endAtBreak(view::kEndedByBreak);
  if (standardStreamIsAUserFile(platform::commandLineWords(argc, argv))) {
    return view::kStreamIsAUserFile;
  }
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  const view::ParsedOptions parsed = view::parseViewOptions(words);
  const view::ViewOptions& options = parsed.options;
  if (standardStreamIsAnInput(parsed, words)) {
    return kSomethingFailed;
  }
  if (parsed.mistake) {
    view::reportMistake(*parsed.mistake);
    return kBadUsage;
  }
  if (options.help) {
    return writeOutput(view::usageText()) ? kAllShown : kSomethingFailed;
  }
  if (options.version) {
    return writeOutput(versionText()) ? kAllShown : kSomethingFailed;
  }
  if (options.files.empty()) {
    writeAll(StandardStream::error, view::usageText());
    return kBadUsage;
  }
  if (options.check) {
    return check::checkFiles({.files = options.files,
                              .from = options.from,
                              .hosts = options.hosts,
                              .clients = options.clients,
                              .asJson = options.checkAsJson,
                              .jobs = options.jobs});
  }
  if (options.format) {
    return view::exportFile(options);
  }
  return isTerminal(StandardStream::output) ? showOnTerminal(options) : showAsText(options);
}
