#include "platform/win32/console_screen_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform::win32 {

int ConsoleScreenBuffer::width() { return std::min(static_cast<int>(information().dwSize.X), widestRow_); }

int ConsoleScreenBuffer::cursorColumn() { return information().dwCursorPosition.X; }

void ConsoleScreenBuffer::setAttribute(std::uint8_t attribute) { ::SetConsoleTextAttribute(handle_, attribute); }

void ConsoleScreenBuffer::write(std::u16string_view text) {
  const auto* units = reinterpret_cast<const wchar_t*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    DWORD put = 0;
    if (!::WriteConsoleW(handle_, units, static_cast<DWORD>(left), &put, nullptr) || put == 0) {
      return;
    }
    units += put;
    left -= put;
  }
}

void ConsoleScreenBuffer::setCursorColumn(int column) {
  ::SetConsoleCursorPosition(handle_, COORD{static_cast<SHORT>(column), information().dwCursorPosition.Y});
}

void ConsoleScreenBuffer::clearWindow(std::uint8_t attribute) {
  const SMALL_RECT window = information().srWindow;
  const auto columns = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    DWORD done = 0;
    const COORD start{window.Left, row};
    ::FillConsoleOutputCharacterW(handle_, L' ', columns, start, &done);
    ::FillConsoleOutputAttribute(handle_, attribute, columns, start, &done);
  }
  ::SetConsoleTextAttribute(handle_, attribute);
  ::SetConsoleCursorPosition(handle_, COORD{window.Left, window.Top});
}

CONSOLE_SCREEN_BUFFER_INFO ConsoleScreenBuffer::information() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ::GetConsoleScreenBufferInfo(handle_, &info);
  return info;
}

}  // namespace platform::win32
