#include "injected_fault.h"

#include <sstream>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

void preload(RunOptions& options) { options.environment.push_back(std::string("LD_PRELOAD=") + QUELLOX_PRELOAD); }

}  // namespace

void inject(const InjectedFault& fault, RunOptions& options) {
  preload(options);
  options.environment.insert(options.environment.end(),
                             {"QUELLOX_FAULT_CALL=" + fault.call, "QUELLOX_FAULT_PATH=" + fault.path,
                              "QUELLOX_FAULT_NTH=" + std::to_string(fault.nth),
                              "QUELLOX_FAULT_EFFECT=" + fault.effect});
}

void logWrites(const std::string& path, const std::string& log, RunOptions& options) {
  preload(options);
  options.environment.insert(options.environment.end(),
                             {"QUELLOX_FAULT_PATH=" + path, "QUELLOX_FAULT_LOG=" + log});
}

std::vector<std::size_t> loggedWrites(const std::string& log) {
  std::istringstream lines(readFile(log));
  std::vector<std::size_t> counts;
  std::size_t count = 0;
  while (lines >> count) {
    counts.push_back(count);
  }
  return counts;
}

}  // namespace testing_support
