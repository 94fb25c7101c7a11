#include "top/activity_charts.h"

#include <algorithm>
#include <cstddef>

#include "dos_screen/html_text.h"

namespace top {

namespace {

struct ChartSize {
  int width;
  int height;
};

constexpr ChartSize kSparkline{120, 24};
constexpr ChartSize kBarChart{600, 120};
constexpr std::string_view kInk = "#1f4e9a";

std::int64_t largestOf(const std::vector<std::int64_t>& values) {
  const auto largest = std::max_element(values.begin(), values.end());
  return largest == values.end() || *largest <= 0 ? 1 : *largest;
}

// Height from the bottom edge, the largest value at the top.
std::int64_t heightOf(std::int64_t value, std::int64_t largest, int height) {
  return std::max<std::int64_t>(value, 0) * height / largest;
}

std::string svgStart(ChartSize size, std::string_view label) {
  const std::string width = std::to_string(size.width);
  const std::string height = std::to_string(size.height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + dos_screen::htmlText(label) +
         "\" width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\">";
}

}  // namespace

std::string spokenValues(const std::vector<std::int64_t>& values) {
  std::string text;
  for (const std::int64_t value : values) {
    if (!text.empty()) {
      text += ", ";
    }
    text += std::to_string(value);
  }
  return text;
}

std::string sparklineSvg(const std::vector<std::int64_t>& values, std::string_view label) {
  const std::int64_t largest = largestOf(values);
  const std::size_t steps = values.size() > 1 ? values.size() - 1 : 1;
  std::string points;
  const auto addPoint = [&points](std::size_t x, std::int64_t y) {
    if (!points.empty()) {
      points += ' ';
    }
    points += std::to_string(x);
    points += ',';
    points += std::to_string(y);
  };
  for (std::size_t at = 0; at < values.size(); ++at) {
    addPoint(at * (kSparkline.width - 1) / steps,
             kSparkline.height - 1 - heightOf(values[at], largest, kSparkline.height - 2));
  }
  if (values.size() == 1) {  // one night: a level line across
    addPoint(kSparkline.width - 1, kSparkline.height - 1 - heightOf(values[0], largest, kSparkline.height - 2));
  }
  return svgStart(kSparkline, label) + "<polyline fill=\"none\" stroke=\"" + std::string(kInk) +
         "\" stroke-width=\"2\" points=\"" + points + "\"/></svg>";
}

std::string barChartSvg(const std::vector<std::int64_t>& values, std::string_view label) {
  const std::int64_t largest = largestOf(values);
  const std::size_t slot = values.empty() ? kBarChart.width : kBarChart.width / values.size();
  std::string bars;
  for (std::size_t at = 0; at < values.size(); ++at) {
    const std::int64_t height = heightOf(values[at], largest, kBarChart.height);
    bars += "<rect x=\"" + std::to_string(at * slot + 1) + "\" y=\"" + std::to_string(kBarChart.height - height) +
            "\" width=\"" + std::to_string(slot > 2 ? slot - 2 : 1) + "\" height=\"" + std::to_string(height) +
            "\" fill=\"" + std::string(kInk) + "\"/>";
  }
  return svgStart(kBarChart, label) + bars + "</svg>";
}

}  // namespace top
