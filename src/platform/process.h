#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/result.h"

namespace platform {

/// Opens each of standard input, output and error that is closed on the
/// null device, so that no file of the run can take its place and receive
/// console text or the report. Called before anything else.
Result<void> openClosedStandardStreams();

/// For a program whose job is a standard stream (an export to standard
/// output, a file read from standard input): each of standard input, output
/// and error that is closed at start is held by the null device opened the
/// other way round, so that no file of the run can take its place and every
/// use of it still fails as on a closed stream (see streamUsable), instead of
/// passing for an empty input or a written output. Called before anything else.
Result<void> holdClosedStandardStreams();

/// The words of the command line after the program's name, whose joined
/// text the DOS rule cuts into arguments. On POSIX they are the shell's words
/// from argv; on Windows one word, the process's own command-line text
/// after the program's name, in the console's code page, as DOS gave it
/// (what the page lacks exactly becomes '?', as in dosTextOf).
std::span<char* const> commandLineWords(int argc, char** argv);

/// The arguments after the program's name, as the system's own programs
/// take theirs, for the companions' options and names. On POSIX they are
/// argv as the shell gave it. On Windows they are cut from the process's own
/// command line (UTF-16): the program's name as commandLineWords cuts it,
/// the rest as Windows programs cut theirs (CommandLineToArgvW: quotes
/// group, a backslash escapes a quote), each argument in UTF-8, the form in
/// which the stream files take a name.
std::vector<std::string> programArguments(int argc, char** argv);

/// An argument of programArguments as quellox's command line gives its
/// arguments, in the code page of the bulletins: a conference name, the
/// directories of the user files. On Windows the console's code page, as
/// commandLineWords gives it (what the page lacks exactly becomes '?',
/// never a look-alike, so that a path holding it names no file); on POSIX
/// unchanged.
std::string dosTextOf(std::string_view argument);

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
/// For a program that does not act on the break itself (the viewer): the
/// break and the interrupt requests end the process where it stands, its
/// temporary file removed and the console given back first. On Windows it
/// ends with `exitCode`, as quellox's break does, unless its output has
/// already taken the old one's place: the run then completes. On POSIX the
/// signal ends it as it ends any Unix tool (the stream files remove their
/// temporary file first).
void endAtBreak(std::uint8_t exitCode);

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
