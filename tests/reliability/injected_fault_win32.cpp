#include "injected_fault.h"

// The faults go in through the fault table of the test build of the
// program, quellox-faults.exe, which reads the same variables.
namespace testing_support {

void inject(const InjectedFault& fault, RunOptions& options) {
  setVariable(options, "QUELLOX_FAULT_CALL", fault.call);
  setVariable(options, "QUELLOX_FAULT_PATH", fault.path);
  setVariable(options, "QUELLOX_FAULT_NTH", std::to_string(fault.nth));
  setVariable(options, "QUELLOX_FAULT_EFFECT", fault.effect);
}

}  // namespace testing_support
