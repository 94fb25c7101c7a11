#include "history/time_windows.h"

#include <array>
#include <cstddef>

namespace history {

namespace {

struct NamedSpan {
  std::string_view name;
  Span span;
  int length;  // in nights; 0 where the calendar decides
};

constexpr std::array kSpans{
    NamedSpan{"night", Span::night, 1},    NamedSpan{"week", Span::week, 7},
    NamedSpan{"month", Span::month, 0},    NamedSpan{"30days", Span::days30, 30},
    NamedSpan{"year", Span::year, 365},    NamedSpan{"all", Span::all, 0},
};

const NamedSpan& entryOf(Span span) { return kSpans[static_cast<std::size_t>(span)]; }

}  // namespace

WindowNights windowNights(Span span, Night last) {
  const int length = span == Span::month ? last - firstOfMonth(last) + 1 : entryOf(span).length;
  return {last - length, last, length};
}

std::string_view nameOf(Span span) { return entryOf(span).name; }

std::optional<Span> spanNamed(std::string_view name) {
  for (const NamedSpan& entry : kSpans) {
    if (entry.name == name) {
      return entry.span;
    }
  }
  return std::nullopt;
}

}  // namespace history
