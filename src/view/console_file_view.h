#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/attribute_console.h"
#include "view/caller_screen.h"
#include "view/display_codes.h"

namespace view {

/// Shows display files one after another on a console drawn in text
/// attributes (a Windows console), as a caller's screen would: colour codes
/// change the attribute, "@CLS@" clears the console's window in it, every
/// other byte goes to the console, rows no wider than a caller's screen.
class ConsoleFileView {
 public:
  explicit ConsoleFileView(platform::AttributeConsole& console) : console_(console) {}

  /// The next part of the file being shown.
  void show(std::string_view part);
  /// The file ends: a code it ends in the middle of is shown as it stands.
  void endFile();
  /// Leaves the cursor at the start of a row, so that the shell's prompt
  /// stands on a line of its own.
  void finish();

 private:
  void showPieces();

  platform::AttributeConsole& console_;
  std::uint8_t attribute_ = kOrdinaryText;
  DisplayCodeSplitter splitter_;
  std::vector<DisplayPiece> pieces_;
};

}  // namespace view
