#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

/// Turns a DOS file name (bytes of the command line's code page) into the
/// name to hand to CreateFileW. The system itself takes backslashes and
/// slashes, any case and the device names (CON, NUL, LPT1 ...); a name whose
/// full path is longer than the system's classic limit gets the
/// extended-length prefix, so that it works as a short one does.
std::wstring hostPathFor(std::string_view dosName);

}  // namespace platform::win32
