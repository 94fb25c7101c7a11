#include "platform/win32/console_text.h"

#include <string>

#include "platform/win32/error_numbers.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

constexpr char kEscape = '\x1b';
constexpr const wchar_t* kConsoleScreenName = L"CONOUT$";

// UTF-8 text to the console, all of it, as UTF-16.
Result<void> writeWide(HANDLE console, std::string_view text) {
  const std::wstring wide = wideFromUtf8(text);
  std::wstring_view left = wide;
  while (!left.empty()) {
    DWORD put = 0;
    if (!::WriteConsoleW(console, left.data(), static_cast<DWORD>(left.size()), &put, nullptr) || put == 0) {
      return lastFailure();
    }
    left.remove_prefix(put);
  }
  return {};
}

}  // namespace

Result<void> writeConsoleText(HANDLE console, std::string_view text) {
  DWORD mode = 0;
  const bool withEscapes = text.find(kEscape) != std::string_view::npos && ::GetConsoleMode(console, &mode);
  if (withEscapes) {
    ::SetConsoleMode(console, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  const Result<void> written = writeWide(console, text);
  if (withEscapes) {
    ::SetConsoleMode(console, mode);
  }
  return written;
}

bool isConsoleScreen(HANDLE handle) {
  DWORD put = 0;
  return ::WriteConsoleW(handle, L"", 0, &put, nullptr) != 0;
}

HANDLE openConsoleScreen() {
  return ::CreateFileW(kConsoleScreenName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

}  // namespace platform::win32
