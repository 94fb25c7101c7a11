#include <span>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "top/top_run.h"

int main(int argc, char** argv) {
  // Before any file is opened, or the first of them could become the
  // console or standard output; held, not opened, so that an output "-"
  // with standard output closed fails instead of passing for written.
  if (const auto error = platform::holdClosedStandardStreams(); error != platform::kNoError) {
    platform::endProcess(error);
  }
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  const std::vector<std::string_view> words(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
  top::runTop(words);
}
