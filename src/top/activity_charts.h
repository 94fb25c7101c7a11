#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace top {

/// Charts drawn as inline SVG, no script: each an image with its label, for
/// a screen reader, and a table of the same numbers beside it on the page.

/// A line of the values, one point a night, scaled to the largest.
std::string sparklineSvg(const std::vector<std::int64_t>& values, std::string_view label);

/// One bar a night, scaled to the largest.
std::string barChartSvg(const std::vector<std::int64_t>& values, std::string_view label);

/// "3, 0, 5": the values as a label reads them.
std::string spokenValues(const std::vector<std::int64_t>& values);

}  // namespace top
