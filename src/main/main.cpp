#include "main/program_state.h"
#include "main/run_sequence.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  program.commandLineWords = platform::commandLineWords(argc, argv);
  runSequence();
}
