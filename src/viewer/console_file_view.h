#pragma once

#include <cstdint>
#include <string_view>

#include "platform/attribute_console.h"
#include "screen/display_file_screen.h"

namespace view {

/// Shows display files in @X one after another on a console drawn in text
/// attributes (a Windows console), as a caller's screen would: colour codes
/// change the attribute, "@CLS@" clears the console's window in it, every
/// other byte goes to the console, in rows no wider than a caller's screen.
class ConsoleFileView final : public DisplayFileScreen {
 public:
  explicit ConsoleFileView(platform::AttributeConsole& console) : console_(console) {}

 private:
  void write(std::string_view bytes, std::uint8_t attribute) override { console_.write(bytes, attribute); }
  void clearScreen(std::uint8_t attribute) override { console_.clear(attribute); }

  platform::AttributeConsole& console_;
};

}  // namespace view
