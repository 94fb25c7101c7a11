#pragma once

#include <cstdint>
#include <string_view>

#include "platform/files.h"

namespace platform {

/// Standard output when it is a console drawn through the system's console
/// API in text attributes (a Windows console), as quellox's console on
/// standard error is: code page 437 glyphs in their colours, rows no wider
/// than `widestRow`, DOS's wrap rule. A POSIX terminal takes escape
/// sequences instead, so there is none there.
class AttributeConsole {
 public:
  /// Whether standard output is such a console.
  static bool onStandardOutput();

  /// Remembers the console's colours and mode, and takes it over; an event
  /// that ends the process (the break key, the console closing) gives them
  /// back first.
  explicit AttributeConsole(int widestRow);
  /// Gives the console its colours and mode back.
  ~AttributeConsole();
  AttributeConsole(const AttributeConsole&) = delete;
  AttributeConsole& operator=(const AttributeConsole&) = delete;

  /// A display file's code page 437 bytes in the attribute, as a caller's
  /// screen shows them: CR, LF and BS act, a lone LF keeping the column;
  /// every other byte, BEL too, shows its glyph.
  void write(std::string_view bytes, std::uint8_t attribute);
  /// Blanks the visible window in the attribute and homes the cursor.
  void clear(std::uint8_t attribute);
  bool atStartOfRow() const;

 private:
  // The Windows layer's; a POSIX build never makes one.
  [[maybe_unused]] NativeHandle handle_ = kNoHandle;
  [[maybe_unused]] int widestRow_;
};

}  // namespace platform
