#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "state/program_state.h"
#include "top/top_run.h"

int main(int argc, char** argv) {
  // Before any file is opened, or the first of them could become the
  // console or standard output; held, not opened, so that an output "-"
  // with standard output closed fails instead of passing for written.
  if (const auto held = platform::holdClosedStandardStreams(); !held) {
    platform::endProcess(held.errorNumber());
  }
  program.commandLineWords = platform::commandLineWords(argc, argv);
  const std::vector<std::string> arguments = platform::programArguments(argc, argv);
  const std::vector<std::string_view> words(arguments.begin(), arguments.end());
  top::runTop(words);
}
