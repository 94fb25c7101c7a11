// mkusers: builds a conference's users.cnf and users.dat from a readable
// source, one user a line (see fixtures/user_records.h for the format).
//
//   mkusers [--cp437] SOURCE CONFDIR DATADIR

#include <array>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/message_text.h"
#include "fixtures/user_records.h"
#include "mkusers_options.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/result.h"
#include "platform/standard_streams.h"
#include "platform/stream_files.h"
#include "platform/user_file_streams.h"

namespace {

using platform::StandardStream;

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// The name it is installed by (MKUSERS_NAME, from the build).
constexpr std::string_view kProgramName = MKUSERS_NAME;
constexpr std::string_view kStandardOutputName = "standard output";
constexpr std::string_view kVersionLine = MKUSERS_NAME " " QUELLOX_VERSION "\n";
constexpr std::string_view kUsage = "usage: " MKUSERS_NAME " [--cp437] SOURCE CONFDIR DATADIR\n";
constexpr std::string_view kTryHelp = "Try '" MKUSERS_NAME " --help' for more.\n";
constexpr std::string_view kHelp =
    "Builds CONFDIR/users.cnf and DATADIR/users.dat from SOURCE, one user a line:\n"
    "  name | location | monthFiles | monthUploadK | posted\n"
    "(examples/users.txt gives the rest of the format and each field's limit).\n"
    "A SOURCE of - is standard input.\n"
    "\n"
    "SOURCE is UTF-8, and each character becomes the code page 437 byte that\n"
    "shows it. A character that code page 437 lacks, or a byte that is not\n"
    "UTF-8, is refused with its line and column (both from 1, the column in\n"
    "characters), and nothing is written. Every such character is named at\n"
    "once, one line each, up to 20; then how many more there are.\n"
    "\n"
    "  --cp437     SOURCE is code page 437: its bytes go into the records as they are\n"
    "  -h, --help  shows this text\n"
    "  --version   shows the version\n"
    "Options may come before, between or after the operands; -- ends them.\n"
    "\n"
    "A standard output or error that is any users.cnf or users.dat (one so\n"
    "named, or the same file as one in a directory the command line names) is\n"
    "refused with error 5 before anything is written to it, on every command\n"
    "line: exit status 5, and one line on the other stream.\n";

static_assert(fixtures::kMostRefusedCharactersNamed == 20, "the help says how many refused characters are named");

void reportFailure(std::string_view name, std::string_view why) {
  writeAll(StandardStream::error, std::string(kProgramName) + ": " + dos_screen::escapedForMessage(name) + ": " +
                                      dos_screen::escapedForMessage(why) + "\n");
}

int failed(std::string_view name, const platform::Failure& failure) {
  reportFailure(name, failure.words());
  return kFailed;
}

// The mistake named, then how the command line goes.
int badUsage(std::string_view mistake) {
  writeAll(StandardStream::error,
           std::string(kProgramName) + ": " + dos_screen::escapedForMessage(mistake) + "\n" + std::string(kUsage) +
               std::string(kTryHelp));
  return kBadUsage;
}

// The help or the version, asked for: a standard output that cannot take
// it fails the run.
int show(std::string_view text) {
  if (const auto written = writeAllChecked(StandardStream::output, text); !written) {
    return failed(kStandardOutputName, written.failure());
  }
  return 0;
}

// A file written whole to a new file beside the one it replaces, which
// takes its place only once complete; never the source.
int writeWhole(const std::string& path, std::string_view bytes, std::span<const platform::FileIdentity> inputs) {
  auto output = platform::OutputFile::open(path, inputs);
  if (!output) {
    return failed(path, output.failure());
  }
  if (const auto written = output->write(bytes); !written) {
    return failed(path, written.failure());
  }
  if (const auto completed = output->complete(); !completed) {
    return failed(path, completed.failure());
  }
  return 0;
}

// Each file is first opened and given up again, so that a directory that
// cannot take its file stops the run before the other file is replaced
// (the platform writes one output at a time).
int writeConference(const mkusers::Request& request, const std::vector<fixtures::UserEntry>& entries,
                    const platform::FileIdentity& source) {
  const std::array inputs{source};
  const std::string conferencePath = request.conferenceDirectory + "/users.cnf";
  const std::string dataPath = request.dataDirectory + "/users.dat";
  for (const std::string& path : {conferencePath, dataPath}) {
    if (const auto output = platform::OutputFile::open(path, inputs); !output) {
      return failed(path, output.failure());
    }
  }
  // The main user file only has to exist: one empty record per user.
  const std::string emptyRecords(entries.size() * fixtures::kMainUserRecordSize, '\0');
  if (const int exitCode = writeWhole(conferencePath, fixtures::encodeConference(entries), inputs); exitCode != 0) {
    return exitCode;
  }
  return writeWhole(dataPath, emptyRecords, inputs);
}

// The whole text of the source.
platform::Result<std::string> wholeText(platform::InputStream& input) {
  std::string text;
  std::string piece;
  for (;;) {
    if (const auto read = input.read(piece); !read) {
      return read.failure();
    }
    if (piece.empty()) {
      return text;
    }
    text += piece;
  }
}

// The source is read once, through the stream whose identity the outputs
// are held against: what is parsed is the file that they may not be.
int build(const mkusers::Request& request) {
  auto source = platform::InputStream::open(request.source);
  if (!source) {
    return failed(request.source, source.failure());
  }
  const platform::Result<std::string> text = wholeText(*source);
  if (!text) {
    return failed(request.source, text.failure());
  }
  std::vector<fixtures::UserEntry> entries;
  try {
    entries = fixtures::parseUserSource(*text, request.text);
  } catch (const fixtures::RefusedSource& refused) {
    for (const std::string& mistake : refused.mistakes) {
      reportFailure(request.source, mistake);
    }
    return kFailed;
  } catch (const std::exception& error) {
    reportFailure(request.source, error.what());
    return kFailed;
  }
  return writeConference(request, entries, source->identity());
}

}  // namespace

int main(int argc, char** argv) {
  // Neither stream may be a users.cnf or users.dat, which this program writes.
  if (const auto streams = platform::userFileStreams(platform::commandLineWords(argc, argv)); streams.any()) {
    streams.report(kProgramName);
    return platform::kAccessDenied;
  }
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  const mkusers::ParsedRequest parsed = mkusers::parseRequest(words);
  if (parsed.mistake) {
    return badUsage(*parsed.mistake);
  }
  if (parsed.help) {
    return show(std::string(kUsage) + std::string(kHelp));
  }
  if (parsed.version) {
    return show(kVersionLine);
  }
  return build(parsed.request);
}
