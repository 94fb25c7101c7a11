#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

/// Turns a DOS file name (bytes of the command line's code page) into the
/// name to hand to CreateFileW. The system itself takes backslashes and
/// slashes, any case and the device names (CON, NUL, LPT1 ...).
std::wstring hostPathFor(std::string_view dosName);

/// Turns a file name from the program's arguments (programArguments: UTF-8)
/// into the name to hand to CreateFileW.
std::wstring hostPathOfArgument(std::string_view name);

/// The full path of a name, as GetFullPathNameW makes it; the name itself
/// where it cannot. Some functions (Wine's ReplaceFileW) take no other.
std::wstring fullPathOf(const std::wstring& name);

/// A name whose full path is longer than the system's classic limit gets
/// the extended-length prefix, so that it works as a short one does; a
/// short one is left as it is.
std::wstring withoutLengthLimit(const std::wstring& name);

}  // namespace platform::win32
