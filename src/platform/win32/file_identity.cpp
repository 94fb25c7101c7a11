#include "platform/win32/file_identity.h"

#include <cstdint>

#include "platform/win32/system_calls.h"

namespace platform::win32 {

std::optional<FileIdentity> diskFileIdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (systemCalls.getFileType(handle) != FILE_TYPE_DISK || !systemCalls.getFileInformation(handle, &information)) {
    return std::nullopt;
  }
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace platform::win32
