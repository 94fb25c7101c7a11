#pragma once

#include <windows.h>

#include <climits>
#include <cstdint>

#include "platform/win32/console_writer.h"

namespace platform::win32 {

/// A console's screen buffer through the console API, for the console
/// writer. Rows may be kept narrower than the buffer's, as a caller's
/// screen of 80 columns is on a wider console.
class ConsoleScreenBuffer final : public ScreenBuffer {
 public:
  explicit ConsoleScreenBuffer(HANDLE handle, int widestRow = INT_MAX) : handle_(handle), widestRow_(widestRow) {}

  int width() override;
  int cursorColumn() override;
  void setAttribute(std::uint8_t attribute) override;
  void write(std::u16string_view text) override;
  void setCursorColumn(int column) override;
  void clearWindow(std::uint8_t attribute) override;

 private:
  CONSOLE_SCREEN_BUFFER_INFO information() const;

  HANDLE handle_;
  int widestRow_;
};

}  // namespace platform::win32
