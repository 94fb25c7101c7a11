#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "state/check_places.h"

/// The bulletin's line end, and the code of its ordinary text colour (light
/// grey on black), to which every coloured piece goes back.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kPlainColour = "@X07";

/// Creates the program's bulletin, named by the bulletin argument, or
/// empties the file of that name; refuses one that is an input. Checked.
void createBulletin();

/// A write operation on the program's bulletin, followed by its check at `place`.
void writeToBulletin(std::initializer_list<std::string_view> items, CheckPlace place);

/// Write operations of the byte alone on the program's bulletin, `count` of
/// them, each followed by its check.
void writeEachToBulletin(char byte, std::size_t count, CheckPlace place);
