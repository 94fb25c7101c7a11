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

  /// Remembers the console's colours and mode, and takes it over.
  explicit AttributeConsole(int widestRow);
  /// Gives the console its colours and mode back.
  ~AttributeConsole();
  AttributeConsole(const AttributeConsole&) = delete;
  AttributeConsole& operator=(const AttributeConsole&) = delete;

  /// Code page 437 bytes in the attribute: CR, LF, BS and BEL act, every
  /// other byte shows its glyph.
  void write(std::string_view bytes, std::uint8_t attribute);
  /// Blanks the visible window in the attribute and homes the cursor.
  void clear(std::uint8_t attribute);
  bool atStartOfRow() const;

 private:
  // The Windows layer's; a POSIX build never makes one.
  [[maybe_unused]] NativeHandle handle_ = kNoHandle;
  [[maybe_unused]] int widestRow_;
  [[maybe_unused]] std::uint32_t modeAtStart_ = 0;
  [[maybe_unused]] std::uint16_t attributesAtStart_ = 0;
};

}  // namespace platform
