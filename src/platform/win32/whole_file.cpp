#include "platform/whole_file.h"

#include <windows.h>

#include <array>

#include "platform/win32/dos_names.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// The system's own words for the error, as strerror gives them on POSIX.
WholeFile failedWith(DWORD errorCode) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, errorCode,
      0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string words = length > 0 ? std::string(text, length) : "error " + std::to_string(errorCode);
  ::LocalFree(text);
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) {
    words.pop_back();
  }
  return WholeFile{{}, words};
}

}  // namespace

WholeFile readWholeFile(const std::string& path) {
  // A host path from the C runtime's arguments: the ANSI code page.
  const std::wstring name = win32::withoutLengthLimit(win32::wideFromAnsi(path));
  const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return failedWith(::GetLastError());
  }
  WholeFile file;
  std::array<char, kChunkSize> chunk{};
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      const DWORD error = ::GetLastError();
      ::CloseHandle(handle);
      // A pipe whose writer has gone has simply ended.
      if (error == ERROR_BROKEN_PIPE) {
        return file;
      }
      return failedWith(error);
    }
    if (got == 0) {
      break;
    }
    file.bytes.append(chunk.data(), got);
  }
  ::CloseHandle(handle);
  return file;
}

}  // namespace platform
