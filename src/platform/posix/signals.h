#pragma once

#include <string>

/// What the stream files ask of the signals; private to the POSIX layer of
/// the platform. Every signal disposition of the POSIX layer is set in
/// signals.cpp, the break's and the device faults' (platform/process.h)
/// included.
namespace platform::posix {

/// Until releaseTemporaryName, a signal that ends the process (the break,
/// SIGTERM, SIGHUP, SIGQUIT) first removes the file at `path`, then ends it
/// as that signal would. One name at a time; a signal ignored stays so.
void guardTemporaryName(const std::string& path);
void releaseTemporaryName();

/// Until releaseFileSizeSignal, the file-size limit fails the write that
/// meets it (EFBIG) instead of ending the process.
void holdFileSizeSignal();
void releaseFileSizeSignal();

}  // namespace platform::posix
