#include "platform/win32/wide_text.h"

#include <cstddef>

#include <windows.h>

namespace platform::win32 {

namespace {

std::wstring wideFrom(UINT codePage, std::string_view bytes) {
  // The system call treats a length of zero as an error, so empty text is answered here.
  if (bytes.empty()) {
    return {};
  }
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
  return text;
}

// What a code page lacks becomes '?', never a look-alike: the system's
// "best fit" would make Ł an L and ∞ an 8, so that a name of one directory
// opened another. '?' is reserved in every Windows file name, so a name
// that holds it opens no file at all: it is refused as a bad name, a path
// not found (3), as a missing directory is. UTF-8 and UTF-7 hold every
// character, and take neither the flag nor a default character.
constexpr char kNotInCodePage[] = "?";

bool holdsEveryCharacter(UINT codePage) { return codePage == CP_UTF8 || codePage == CP_UTF7; }

std::string bytesFrom(UINT codePage, std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const bool exactOnly = !holdsEveryCharacter(codePage);
  const DWORD flags = exactOnly ? WC_NO_BEST_FIT_CHARS : 0;
  const char* notInCodePage = exactOnly ? kNotInCodePage : nullptr;
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, notInCodePage, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, flags, text.data(), size, bytes.data(), length, notInCodePage, nullptr);
  return bytes;
}

}  // namespace

unsigned dosCodePage() {
  const UINT console = ::GetConsoleCP();
  return console != 0 ? console : ::GetOEMCP();
}

std::wstring wideFromDos(std::string_view bytes) { return wideFrom(dosCodePage(), bytes); }

std::wstring wideFromUtf8(std::string_view bytes) { return wideFrom(CP_UTF8, bytes); }

std::string dosFromWide(std::wstring_view text) { return bytesFrom(dosCodePage(), text); }

std::string utf8FromWide(std::wstring_view text) { return bytesFrom(CP_UTF8, text); }

}  // namespace platform::win32
