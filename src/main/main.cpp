#include "state/program_state.h"
#include "main/run_sequence.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // Before any file is opened, or the first of them could become the
  // console or standard output. Without the null device nothing can be
  // shown safely: the error number is all there is to tell.
  if (const auto opened = platform::openClosedStandardStreams(); !opened) {
    platform::endProcess(opened.errorNumber());
  }
  program.commandLineWords = platform::commandLineWords(argc, argv);
  runSequence();
}
