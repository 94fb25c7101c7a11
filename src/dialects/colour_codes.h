#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "dialects/reading_rules.h"

/// What each dialect's codes' file gives its writer: the code that takes a
/// reader to a colour, the nearest attribute its codes can express, and
/// the bytes that start its own codes, each with a look-alike to write for
/// it as a glyph.
namespace dialects {

/// A colour to write, against the colour the reader is in.
struct ColourChange {
  std::uint8_t attribute;
  std::optional<std::uint8_t> reader;  // none: any colour
  bool foregroundUnknown;              // the reader's background alone is known
  Bit7 bitSeven;                       // what bit 7 of the attribute means
};

/// A byte that starts a code, and the byte whose glyph looks like its own.
using LookAlike = std::pair<std::uint8_t, std::uint8_t>;

namespace detail {

void writeAtColour(const ColourChange& change, std::string& out);
void writeWildcatColour(const ColourChange& change, std::string& out);
void writeCtrlAColour(const ColourChange& change, std::string& out);
void writePipeColour(const ColourChange& change, std::string& out);
void writeAvatarColour(const ColourChange& change, std::string& out);
void writeAnsiColour(const ColourChange& change, std::string& out);

std::uint8_t nearestAtAttribute(std::uint8_t attribute);
std::uint8_t nearestMysticAttribute(std::uint8_t attribute);
std::uint8_t nearestAvatarAttribute(std::uint8_t attribute);

/// Synchronet takes byte 1 and the byte after it as a Ctrl-A code in every
/// file it shows, whatever other codes it reads there (putmsg.cpp): in each
/// dialect that Synchronet reads (Ctrl-A, and @X, Wildcat and pipe where
/// the sysop turns them on), and in ANSI, byte 1 is written as this.
inline constexpr std::array<LookAlike, 1> kCtrlALookAlikes{{{1, 2}}};  // smiling faces
inline constexpr std::array<LookAlike, 2> kAvatarLookAlikes{{
    {22, 0xDC},  // a bar: the lower half block
    {25, 31},    // arrow down: triangle down
}};
/// WWIV's bputs (common/output.cpp) takes byte 3 and the byte after it as a
/// colour of the caller's own table, and byte 15 and two more as a macro,
/// in every file it shows, its .ans too ("any place WWIV is displaying
/// text": docs.wwivbbs.org "Displaying Text").
inline constexpr std::array<LookAlike, 2> kWwivLookAlikes{{
    {3, 4},     // heart: diamond, the other red suit
    {15, '*'},  // sun: a star
}};

}  // namespace detail

}  // namespace dialects
