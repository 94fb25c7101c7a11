#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/error_numbers.h"

namespace platform {

/// Opens each of standard input, output and error that is closed on the
/// null device, so that no file of the run can take its place and receive
/// console text or the report. Called before anything else.
ErrorNumber openClosedStandardStreams();

/// For a program whose job is a standard stream (an export to standard
/// output, a file read from standard input): each of standard input, output
/// and error that is closed at start is held by the null device opened the
/// other way round, so that no file of the run can take its place and every
/// use of it still fails as on a closed stream (see whyUnusable), instead of
/// passing for an empty input or a written output. Called before anything else.
ErrorNumber holdClosedStandardStreams();

/// The words of the command line after the program's name, whose joined
/// text the DOS rule cuts into arguments. On POSIX they are the shell's words
/// from argv; on Windows one word, the process's own command-line text
/// after the program's name, in the console's code page, as DOS gave it.
std::span<char* const> commandLineWords(int argc, char** argv);

/// The break key (SIGINT) only sets `breakPending`; the main line acts on it.
/// The interrupt requests that reach the process itself (SIGTERM, SIGHUP,
/// SIGQUIT) end it at once with `interruptExitCode`, the terminal restored.
/// Every other signal that would end the process first restores the
/// terminal, then ends it as that signal would. A signal that is ignored
/// when the program starts stays ignored.
void installBreakHandling(std::atomic<bool>& breakPending, std::uint8_t interruptExitCode);

/// The point of no return of a run whose result is about to take the old
/// one's place: from here to the end of the process the break key and the
/// interrupt requests are held off, so that a run either stops before the
/// swap, the old output kept, or completes. A break that came before is in
/// `breakPending` (or, for a program that does not handle it, has ended the
/// process already): look at it once more after this call, then swap.
void holdBreakToTheEnd();

/// A broken pipe or the file-size limit fails the write that met it, with an
/// error number, instead of killing the process.
void installDeviceFaultHandling();

/// Puts the break and the interrupt requests back as they were at start. The
/// device faults stay ignored to the very end, so that a report written to a
/// broken pipe cannot turn the exit code into a death by signal.
void removeBreakHandling();

/// Writes to standard output; a closed or broken one is ignored.
void writeStandardOutput(std::string_view text);

[[noreturn]] void endProcess(std::uint8_t exitCode);

}  // namespace platform
