#pragma once

#include <optional>
#include <string_view>

#include "history/nights.h"

namespace history {

/// The windows of time that a list can rank by: what changed in it.
enum class Span { night, week, month, days30, year, all };

/// The nights of a window that ends at `last`: from the night after
/// `before` to `last`, `length` nights.
struct WindowNights {
  Night before = 0;
  Night last = 0;
  int length = 0;
  Night first() const { return before + 1; }
};

/// night: the night itself, the change since the night before; week: 7
/// nights; month: from the month's first night; days30 and year: 30 and
/// 365 nights. `all` has no nights: it is not a window of the store.
WindowNights windowNights(Span span, Night last);

/// The span's name on the command line ("30days").
std::string_view nameOf(Span span);

/// The span that a name on the command line names.
std::optional<Span> spanNamed(std::string_view name);

}  // namespace history
