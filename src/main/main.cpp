#include <span>

#include "main/program_state.h"
#include "main/run_sequence.h"

int main(int argc, char** argv) {
  if (argc > 0) {
    program.commandLineWords = std::span<char* const>(argv + 1, argv + argc);
  }
  runSequence();
}
