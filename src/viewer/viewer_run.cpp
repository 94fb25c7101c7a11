#include "viewer/viewer_run.h"

#include <utility>

#include "dos_screen/message_text.h"
#include "platform/standard_streams.h"

namespace view {

using platform::StandardStream;

std::string messageLine(std::string_view subject, std::string_view reason) {
  return std::string(kProgramName) + ": " + dos_screen::escapedForMessage(subject) + ": " + std::string(reason) + "\n";
}

void report(std::string_view subject, std::string_view reason) {
  writeAll(StandardStream::error, messageLine(subject, reason));
}

void reportMistake(std::string_view mistake) {
  writeAll(StandardStream::error, std::string(kProgramName) + ": " + dos_screen::escapedForMessage(mistake) + " (" +
                                      std::string(kProgramName) + " --help shows the usage)\n");
}

bool writeOutput(std::string_view bytes) {
  const platform::Result<platform::Delivery> written = writeAllChecked(StandardStream::output, bytes);
  if (!written) {
    report(kStandardOutputName, written.failure().words());
    return false;
  }
  return *written == platform::Delivery::complete;
}

std::string nameOfInput(const std::string& path) {
  return path == platform::kStandardStreamName ? std::string(kStandardInputName) : path;
}

std::optional<platform::InputStream> openToShow(const std::string& path, const Reporter& reporter) {
  platform::Result<platform::InputStream> input = platform::InputStream::open(path);
  const platform::Result<void> readable = input ? platform::refuseStandardOutputAsInput(*input) : input;
  if (!readable) {
    reporter(nameOfInput(path), readable.failure().words());
    return std::nullopt;
  }
  return std::move(*input);
}

}  // namespace view
