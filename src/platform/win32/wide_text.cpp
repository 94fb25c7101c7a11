/*
 * Converts text in both directions through two helpers, wideFrom and bytesFrom. Each asks the
 * system for the converted length first, then converts into a string of that size; the public
 * functions only choose the code page.
 */
#include "platform/win32/wide_text.h"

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

std::string bytesFrom(UINT codePage, std::wstring_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  // The size passed in is explicit, so the length counts no terminator: one UTF-16 unit, é, gives
  // 2 in UTF-8.
  const int length = ::WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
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
