#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_renderer.h"
#include "platform/process.h"
#include "platform/standard_streams.h"
#include "platform/whole_file.h"
#include "view/display_file_view.h"

namespace {

using platform::StandardStream;

constexpr std::string_view kProgramName = "quellox-view";
constexpr std::string_view kUsage =
    "Usage: quellox-view [-h] FILE...\n"
    "Shows bulletins and other display files with @X colour codes in code page 437\n"
    "as a caller's screen would show them.\n"
    "  -h, --help  show this text and exit\n";

constexpr int kAllShown = 0;
constexpr int kSomeFileUnreadable = 1;
constexpr int kOutputFailed = 1;
constexpr int kBadUsage = 2;

bool isHelpOption(std::string_view argument) { return argument == "-h" || argument == "--help"; }

// "-" alone is a file name, as the word after "--" always is.
bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

void reportUnreadable(const std::string& path, const std::string& reason) {
  writeAll(StandardStream::error, std::string(kProgramName) + ": " + path + ": " + reason + "\n");
}

// Whether the bytes all reached standard output; a failure is reported,
// a reader that went away (a pager quit early) is not.
bool writeOutput(std::string_view bytes) {
  const platform::StreamWrite written = writeAllChecked(StandardStream::output, bytes);
  if (written.outcome == platform::StreamWrite::Outcome::failed) {
    writeAll(StandardStream::error, std::string(kProgramName) + ": standard output: " + written.reason + "\n");
  }
  return written.outcome == platform::StreamWrite::Outcome::written;
}

int showFiles(std::span<const std::string> paths) {
  const bool onTerminal = isTerminal(StandardStream::output);
  view::DisplayFileView screen(
      onTerminal ? platform::ConsoleRenderer::Target::terminal : platform::ConsoleRenderer::Target::log,
      terminalWidth(StandardStream::output), terminalHeight(StandardStream::output));
  int exitCode = kAllShown;
  for (const std::string& path : paths) {
    const platform::WholeFile file = platform::readWholeFile(path);
    if (file.failure) {
      reportUnreadable(path, *file.failure);
      exitCode = kSomeFileUnreadable;
      continue;
    }
    std::string out;
    screen.show(file.bytes, out);
    if (!writeOutput(out)) {
      return kOutputFailed;
    }
  }
  std::string out;
  screen.finish(out);
  return writeOutput(out) ? exitCode : kOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // So that no file opened for showing can take the place of standard output.
  if (const auto error = platform::openClosedStandardStreams(); error != platform::kNoError) {
    return kSomeFileUnreadable;
  }
  platform::failOnBrokenPipes();
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (const std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    if (optionsEnded || !looksLikeOption(argument)) {
      paths.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (isHelpOption(argument)) {
      return writeOutput(kUsage) ? kAllShown : kOutputFailed;
    } else {
      writeAll(StandardStream::error, std::string(kProgramName) + ": unknown option " + std::string(argument) + "\n");
      writeAll(StandardStream::error, kUsage);
      return kBadUsage;
    }
  }
  if (paths.empty()) {
    writeAll(StandardStream::error, kUsage);
    return kBadUsage;
  }
  return showFiles(paths);
}
