#include "main/program_state.h"

ProgramState program;
