#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "dos_screen/code_page_437.h"
#include "state/check_places.h"

/// The bulletin's lines end as DOS text lines do.
using dos_screen::kLineEnd;

/// The code of the bulletin's ordinary text colour (light grey on black), to
/// which every coloured piece goes back.
inline constexpr std::string_view kPlainColour = "@X07";

/// Creates the program's bulletin, named by the bulletin argument, or
/// empties the file of that name; refuses one that is an input. Checked.
void createBulletin();

/// A write operation on the program's bulletin, followed by its check at `place`.
void writeToBulletin(std::initializer_list<std::string_view> items, CheckPlace place);

/// Write operations of the byte alone on the program's bulletin, `count` of
/// them, each followed by its check.
void writeEachToBulletin(char byte, std::size_t count, CheckPlace place);
