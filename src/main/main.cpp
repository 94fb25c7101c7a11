#include "state/program_state.h"
#include "main/run_sequence.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // Before any file is opened, or the first of them could become the
  // console or standard output. Without the null device nothing can be
  // shown safely: the error number is all there is to tell.
  if (const auto error = platform::openClosedStandardStreams(); error != platform::kNoError) {
    platform::endProcess(error);
  }
  program.commandLineWords = platform::commandLineWords(argc, argv);
  runSequence();
}
