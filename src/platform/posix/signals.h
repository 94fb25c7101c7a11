#pragma once

#include <string>

/// What the stream files and the terminal ask of the signals; private to
/// the POSIX layer of the platform. Every signal disposition of the POSIX
/// layer is set in signals.cpp, the break's and the device faults'
/// (platform/process.h) included.
namespace platform::posix {

/// Until releaseTemporaryName, a signal that ends the process (the break,
/// SIGTERM, SIGHUP, SIGQUIT) first removes the file at `path`, then ends it
/// as that signal would. One name at a time; a signal ignored stays so.
void guardTemporaryName(const std::string& path);
void releaseTemporaryName();

/// Every signal that would end the process and is at its default action,
/// SIGINT among them, first restores the terminal (restoreTerminal), then
/// ends it as that signal would; for a program that handles no break
/// itself (the viewer), while it draws on a terminal.
void restoreTerminalAtEndingSignals();

/// Until releaseFileSizeSignal, the file-size limit fails the write that
/// meets it (EFBIG) instead of ending the process. Holds nest: the signal
/// is back as it was once each has been released.
void holdFileSizeSignal();
void releaseFileSizeSignal();

}  // namespace platform::posix
