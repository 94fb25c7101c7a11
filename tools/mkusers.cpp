// mkusers: builds a conference's users.cnf and users.dat from a readable
// source, one user a line (see fixtures/user_records.h for the format).
//
//   mkusers [--cp437] SOURCE CONFDIR DATADIR

#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "dos_screen/message_text.h"
#include "fixtures/file_bytes.h"
#include "fixtures/user_records.h"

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
    "  --help   shows this text\n";

struct Request {
  fixtures::SourceText text = fixtures::SourceText::utf8;
  std::string source;
  std::string conferenceDirectory;
  std::string dataDirectory;
};

int build(const Request& request) {
  try {
    const auto entries = fixtures::parseUserSource(fixtures::readFile(request.source), request.text);
    fixtures::writeFile(request.conferenceDirectory + "/users.cnf", fixtures::encodeConference(entries));
    // The main user file only has to exist: one empty record per user.
    fixtures::writeFile(request.dataDirectory + "/users.dat",
                        std::string(entries.size() * fixtures::kMainUserRecordSize, '\0'));
  } catch (const std::exception& error) {
    std::cerr << "mkusers: " << dos_screen::escapedForMessage(request.source) << ": "
              << dos_screen::escapedForMessage(error.what()) << '\n';
    return kFailed;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
