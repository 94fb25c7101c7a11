#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace view {

/// The tallest picture drawn, in rows of the screen: 65,536 pixels, as high
/// as most programs that show pictures take.
inline constexpr long long kTallestPictureRows = 4096;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

/// Why no pictures can be drawn, as a message says it; none when they can.
/// Pictures need libansilove, loaded when one is drawn: a build may leave
/// them out, and a system may lack the library.
std::optional<std::string_view> whyNoPictures();

/// The version of the libansilove that this build was made for; none when
/// it draws no pictures.
std::optional<std::string_view> pictureLibraryVersion();

struct Picture {
  std::string png;
  std::optional<std::string> failure;
};

/// Draws cells, each a code page 437 byte and then its text attribute, 80
/// to a row (at most kTallestPictureRows rows), as a PNG picture in the
/// 8x16 IBM VGA font: every byte as its glyph, control bytes included, and
/// the attribute's high four bits as one of 16 background colours.
Picture drawPicture(std::string_view cells);

}  // namespace view
