#pragma once

#include <windows.h>

#include <optional>

#include "platform/files.h"

namespace platform::win32 {

/// Which disk file a handle is open on, whatever its name's spelling: its
/// volume serial number and file index. Nothing for a pipe, a device or a
/// console, which no disk file can be.
std::optional<FileIdentity> diskFileIdentityOf(HANDLE handle);

}  // namespace platform::win32
