// mkusers: builds a conference's users.cnf and users.dat from a readable
// source, one user a line (see fixtures/user_records.h for the format).
//
//   mkusers [--cp437] SOURCE CONFDIR DATADIR

#include <array>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dos_screen/message_text.h"
#include "fixtures/file_bytes.h"
#include "fixtures/user_records.h"
#include "platform/process.h"
#include "platform/stream_files.h"
#include "platform/user_file_streams.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
constexpr std::size_t kOperandCount = 3;
constexpr std::string_view kRawOption = "--cp437";

constexpr std::string_view kUsage = "usage: mkusers [--cp437] SOURCE CONFDIR DATADIR\n";
constexpr std::string_view kHelp =
    "Builds CONFDIR/users.cnf and DATADIR/users.dat from SOURCE, one user a line:\n"
    "  name | location | monthFiles | monthUploadK | posted\n"
    "(examples/users.txt gives the rest of the format and each field's limit).\n"
    "\n"
    "SOURCE is UTF-8, and each character becomes the code page 437 byte that\n"
    "shows it. A character that code page 437 lacks, or a byte that is not\n"
    "UTF-8, is refused with its line and column (both from 1, the column in\n"
    "characters), and nothing is written.\n"
    "\n"
    "  --cp437  SOURCE is code page 437: its bytes go into the records as they are\n"
    "  --help   shows this text\n"
    "\n"
    "A standard output or error that is any users.cnf or users.dat (one so\n"
    "named, or the same file as one in a directory the command line names) is\n"
    "refused with error 5 before anything is written to it, on every command\n"
    "line: exit status 1, and one line on the other stream.\n";

struct Request {
  fixtures::SourceText text = fixtures::SourceText::utf8;
  std::string source;
  std::string conferenceDirectory;
  std::string dataDirectory;
};

void reportFailure(const std::string& name, std::string_view why) {
  std::cerr << "mkusers: " << dos_screen::escapedForMessage(name) << ": " << dos_screen::escapedForMessage(why)
            << '\n';
}

int failed(const std::string& name, const platform::Failure& failure) {
  reportFailure(name, failure.words());
  return kFailed;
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
int writeConference(const Request& request, const std::vector<fixtures::UserEntry>& entries) {
  const auto source = platform::InputStream::open(request.source);
  if (!source) {
    return failed(request.source, source.failure());
  }
  const std::array inputs{source->identity()};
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

int build(const Request& request) {
  std::vector<fixtures::UserEntry> entries;
  try {
    entries = fixtures::parseUserSource(fixtures::readFile(request.source), request.text);
  } catch (const std::exception& error) {
    reportFailure(request.source, error.what());
    return kFailed;
  }
  return writeConference(request, entries);
}

}  // namespace

int main(int argc, char** argv) {
  // Neither stream may be a users.cnf or users.dat, which this program writes.
  if (const auto streams = platform::userFileStreams(platform::commandLineWords(argc, argv)); streams.any()) {
    streams.report("mkusers");
    return kFailed;
  }
  std::span<char*> arguments(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  Request request;
  if (!arguments.empty() && arguments.front() == std::string_view("--help")) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  if (!arguments.empty() && arguments.front() == kRawOption) {
    request.text = fixtures::SourceText::codePage437;
    arguments = arguments.subspan(1);
  }
  if (arguments.size() != kOperandCount || std::string_view(arguments.front()).starts_with("--")) {
    std::cerr << kUsage << "Try 'mkusers --help' for more.\n";
    return kBadUsage;
  }
  request.source = arguments[0];
  request.conferenceDirectory = arguments[1];
  request.dataDirectory = arguments[2];
  return build(request);
}
