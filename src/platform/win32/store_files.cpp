#include "platform/store_files.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <filesystem>

#include "platform/win32/error_numbers.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr std::size_t kLongestVolumePath = MAX_PATH + 1;

// The volume that holds the file named, or the directory it would be made in.
std::optional<std::wstring> volumeOf(const std::wstring& path) {
  std::array<wchar_t, kLongestVolumePath> volume{};
  for (const std::wstring& candidate : {path, std::filesystem::path(path).parent_path().wstring()}) {
    const std::wstring named = candidate.empty() ? L"." : candidate;
    if (::GetVolumePathNameW(named.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
      return std::wstring(volume.data());
    }
  }
  return std::nullopt;
}

}  // namespace

Result<FileIdentity> openOrCreateStoreFile(const std::string& path) {
  const std::wstring name = win32::wideFromUtf8(path);
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return win32::lastFailure();
  }
  const std::optional<FileIdentity> identity = win32::diskFileIdentityOf(handle);
  ::CloseHandle(handle);
  if (!identity) {
    return Failure::ofProgram("not a regular file", kAccessDenied);
  }
  return *identity;
}

std::optional<std::string> networkFileSystemAt(const std::string& path) {
  const std::optional<std::wstring> volume = volumeOf(win32::wideFromUtf8(path));
  if (!volume || ::GetDriveTypeW(volume->c_str()) != DRIVE_REMOTE) {
    return std::nullopt;
  }
  return "a network drive";
}

}  // namespace platform
