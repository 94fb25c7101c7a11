#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "state/check_places.h"

/// A write operation on the program's bulletin, followed by its check at `place`.
void writeToBulletin(std::initializer_list<std::string_view> items, CheckPlace place);

/// Write operations of the byte alone on the program's bulletin, `count` of
/// them, each followed by its check.
void writeEachToBulletin(char byte, std::size_t count, CheckPlace place);
