#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// How to start a program for an end-to-end test. On Windows the limits and
/// the stop cannot be had (asking for one throws), and `unprivileged`
/// changes nothing: the read-only attribute holds for every user there.
struct RunOptions {
  std::vector<std::string> arguments;             // after the program's name
  std::optional<std::uint64_t> fileSizeLimit;     // RLIMIT_FSIZE, in bytes
  std::optional<std::uint64_t> openFilesLimit;    // RLIMIT_NOFILE
  // RLIMIT_NPROC, which binds only a run that is not root's (see unprivileged)
  std::optional<std::uint64_t> processesLimit;
  bool unprivileged = false;                      // as nobody when run by root
  bool closeStandardInput = false;
  bool closeStandardOutput = false;
  bool closeStandardError = false;
  // Standard input from this file (a terminal's device, say) instead of the null device.
  std::string standardInputFile;
  // Standard error on this file (e.g. "/dev/full") instead of the pipe to the test.
  std::string standardErrorFile;
  // Standard output on a pipe of one page that does not block: a write to
  // it fails with EAGAIN whenever the test has not yet read what is there.
  bool standardOutputNonBlocking = false;
  // When set, SIGALRM ends a run that hangs after this many seconds, so that
  // the fault fails the test instead of holding up the suite.
  unsigned hangSeconds = 0;
  std::string workingDirectory;            // empty: the test's own
  std::vector<std::string> environment;    // "NAME=value", added to the test's own
  // A program of the build machine (man): a cross build's emulator is not
  // put in front of it.
  bool onBuildMachine = false;
  // Called once if the program stops itself (SIGSTOP), before it goes on.
  std::function<void()> whenStopped;
};

struct RunResult {
  int exitCode = -1;     // -1 when a signal ended the program
  int signal = 0;        // the signal that ended it, else 0
  std::string standardOutput;
  std::string standardError;
  long peakMemoryKiB = 0;  // the program's largest resident size; 0 if it stopped itself
};

/// Options with these arguments and nothing else.
RunOptions runOptionsWith(std::vector<std::string> arguments);

/// How a shell command starts the built program: its path, after the
/// emulator's words in a cross build.
std::string shellCommandFor(const std::string& program);

/// Runs the program to its end with the options and collects what it wrote.
RunResult runProgram(const std::string& program, const RunOptions& options);

/// The user and group that unprivileged runs take when the tests run as root.
inline constexpr unsigned kUnprivilegedId = 65534;

}  // namespace testing_support
