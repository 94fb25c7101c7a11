#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// The SAUCE record (ACiD's Standard Architecture for Universal Comment
/// Extensions): 128 bytes at the very end of an art file, after byte 26,
/// which ends the text for the readers that know the record. Its reader and
/// its writer share this layout.
namespace dialects::sauce {

inline constexpr char kEndOfText = 26;
inline constexpr std::string_view kId = "SAUCE00";
inline constexpr std::size_t kLength = 128;
inline constexpr std::size_t kFlagsAt = 105;
// Character art (data type 1) gives its width in the first number of the
// type's information, two bytes, the low one first.
inline constexpr std::size_t kDataTypeAt = 94;
inline constexpr std::uint8_t kCharacterArt = 1;
inline constexpr std::size_t kWidthAt = 96;
inline constexpr std::uint8_t kIceColoursFlag = 0x01;  // bit 7 brightens the background

}  // namespace dialects::sauce
