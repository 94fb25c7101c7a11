#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fixtures/user_records.h"
#include "support/run_program.h"

namespace testing_support {

/// One call on one file that misbehaves during a run; fault_injection_posix.c
/// tells the effects.
struct InjectedFault {
  std::string call;    // open, pread, fstat, ftruncate, write, close or malloc; on Windows the system's names
  std::string path;    // the end of the file's path: "/users.cnf", "/bull.pcb"
  int nth = 1;         // which of those calls on that file, from 1
  std::string effect;  // "errno=5", "eintr", "short", "nothing", "signal=15", ...
};

/// The file names of a Conference, as the fault library matches them.
inline const std::string kConferenceUserFile = "/users.cnf";
inline const std::string kMainUserFile = "/users.dat";
inline const std::string kBulletinFile = "/bull.pcb";

/// `count` users whose lines are all 83 bytes long, told apart by their
/// names "user0", "user1" ...
std::vector<fixtures::UserEntry> numberedUsers(int count);

/// The bulletin that a run without faults writes for numberedUsers(count).
const std::string& bulletinOfAFaultlessRun(int count);

/// Sets the variable for the run, once, whichever helper sets it first.
void setVariable(RunOptions& options, const std::string& name, const std::string& value);

/// Makes the run misbehave with this fault: on POSIX by preloading the fault
/// library; on Windows the run must be of the test build with the fault
/// table (QUELLOX_FAULTS_BINARY).
void inject(const InjectedFault& fault, RunOptions& options);

/// Makes the run preload the fault library, logging every write on the file
/// at `path` (the end of its path) to `log`.
void logWrites(const std::string& path, const std::string& log, RunOptions& options);

/// Makes the run preload the fault library, logging every heap allocation
/// made after start to `log`.
void logAllocations(const std::string& log, RunOptions& options);

/// How many lines the log holds.
std::size_t loggedLines(const std::string& log);

/// The byte counts of the logged writes, in order.
std::vector<std::size_t> loggedWrites(const std::string& log);

}  // namespace testing_support
