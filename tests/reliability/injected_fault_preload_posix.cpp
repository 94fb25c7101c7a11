#include "injected_fault.h"

#include <string>

// The faults go in through the library that the run preloads.
namespace testing_support {

void inject(const InjectedFault& fault, RunOptions& options) {
  setVariable(options, "LD_PRELOAD", QUELLOX_PRELOAD);
  setVariable(options, "QUELLOX_FAULT_CALL", fault.call);
  setVariable(options, "QUELLOX_FAULT_PATH", fault.path);
  setVariable(options, "QUELLOX_FAULT_NTH", std::to_string(fault.nth));
  setVariable(options, "QUELLOX_FAULT_EFFECT", fault.effect);
}

void logWrites(const std::string& path, const std::string& log, RunOptions& options) {
  setVariable(options, "LD_PRELOAD", QUELLOX_PRELOAD);
  setVariable(options, "QUELLOX_FAULT_PATH", path);
  setVariable(options, "QUELLOX_FAULT_LOG", log);
}

void logAllocations(const std::string& log, RunOptions& options) {
  setVariable(options, "LD_PRELOAD", QUELLOX_PRELOAD);
  setVariable(options, "QUELLOX_ALLOCATION_LOG", log);
}

}  // namespace testing_support
