#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The codes that a PCBoard-style display file carries in its text.
namespace dos_screen {

/// Bytes to show as they stand, control bytes included.
struct ShownBytes {
  std::string_view bytes;
  bool operator==(const ShownBytes&) const = default;
};

/// "@X" and two hexadecimal digits: the background, then the foreground,
/// together the text attribute that follows.
struct ColourCode {
  std::uint8_t attribute;
  bool operator==(const ColourCode&) const = default;
};

/// "@CLS@": clear the screen.
struct ClearScreen {
  bool operator==(const ClearScreen&) const = default;
};

using DisplayPiece = std::variant<ShownBytes, ColourCode, ClearScreen>;

/// Cuts a display file, handed over a part at a time, into its codes and
/// the bytes between them. An "@X" without two hexadecimal digits after it,
/// and every other "@", is shown. A code cut in two by the end of a part is
/// held back until the next part tells what it is.
class DisplayCodeSplitter {
 public:
  /// Replaces `pieces` with those that the part completes. They point into
  /// the part or the splitter, and stay valid while the part does, until the
  /// splitter's next call.
  void split(std::string_view part, std::vector<DisplayPiece>& pieces);
  /// The end of the file: what was held back is shown as it stands.
  void finish(std::vector<DisplayPiece>& pieces);

 private:
  std::string text_;  // what was held back, then the part
  std::size_t heldFrom_ = 0;  // in text_, where the bytes held back start
};

/// The bytes of a display text that a screen shows: colour codes and
/// clearings removed.
std::string withoutDisplayCodes(std::string_view text);

}  // namespace dos_screen
