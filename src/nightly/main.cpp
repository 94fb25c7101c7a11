#include <string>
#include <string_view>
#include <vector>

#include "nightly/nightly_run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none can take a closed stream's place.
  if (const auto opened = platform::openClosedStandardStreams(); !opened) {
    platform::endProcess(opened.errorNumber());
  }
  // A log line to a reader that went away fails, instead of ending the run.
  platform::installDeviceFaultHandling();
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  platform::endProcess(static_cast<std::uint8_t>(nightly::runNightly(words)));
}
