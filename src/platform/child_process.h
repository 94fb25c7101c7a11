#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

/// Other programs run to their end, as a script runs them: by an argument
/// vector, never through a shell.
namespace platform {

/// How a child process ended, and everything it wrote.
struct ChildEnd {
  int exitCode = -1;   // -1 when a signal ended it
  int signal = 0;      // the signal that ended it (POSIX), else 0
  std::string output;  // its standard output and error, in the order written
};

/// Starts `program` with `arguments` (after its name), its standard input
/// on the null device and its standard output and error on one pipe that
/// this process reads to the end, and waits for it. A name without a
/// directory is looked up on PATH; the failure is one of starting it
/// (a program that is not there), never of the child's own run.
Result<ChildEnd> runChildProcess(const std::string& program, const std::vector<std::string>& arguments);

/// The directory that holds the running program's own file; empty when the
/// system does not tell.
std::string ownProgramDirectory();

/// The file name of the program `name` on this system ("quellox" on
/// POSIX, "quellox.exe" on Windows).
std::string programFileName(std::string_view name);

/// Whether `path` names a file that this process may run.
bool isRunnableFile(const std::string& path);

/// Makes the directory `path` and each missing one above it, as mkdir -p
/// does, with the mode rwxr-xr-x (less the process's umask) where the
/// system has modes. One that exists already is done.
Result<void> makeDirectories(const std::string& path);

}  // namespace platform
