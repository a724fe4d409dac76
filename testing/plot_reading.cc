// Reading positions back from the SVG's attributes.
#include "testing/plot_reading.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace anova {

namespace {

// Positions in an SVG are turned into numbers and compared with expected values. ReadPlot takes
// the scale from the first panel's ticks, then gathers points and bars from the whole document;
// ExpectPlotAt maps means and interval ends through that scale with Pixel. A reading whose error
// is not empty has no usable scale, so error must be checked first. An absent attribute reads as
// 0.
double Attribute(const XmlNode& node, const std::string& name) {
  const auto found = node.attributes.find(name);
  return found == node.attributes.end() ? 0 : std::strtod(found->second.c_str(), nullptr);
}

}  // namespace

PlotReading ReadPlot(const XmlDocument& svg) {
  PlotReading reading;
  reading.error = svg.error();
  if (!reading.error.empty()) return reading;
  // The parentheses make [1] pick the first panel of the document; without them it would pick the
  // first one under each parent.
  const auto lines = svg.Select("(//s:g[@class='panel'])[1]/s:g[@class='ytick']/s:line");
  const auto labels = svg.Select("(//s:g[@class='panel'])[1]/s:g[@class='ytick']/s:text");
  // Pixel divides by the difference of two tick values, so one tick is not enough. Lines and
  // labels are paired by position, so their counts must agree.
  if (lines.size() < 2 || lines.size() != labels.size()) {
    reading.error = "no tick scale";
    return reading;
  }
  reading.low_pixel = Attribute(lines.front(), "y1");
  reading.high_pixel = Attribute(lines.back(), "y1");
  reading.low_value = std::strtod(labels.front().text.c_str(), nullptr);
  reading.high_value = std::strtod(labels.back().text.c_str(), nullptr);
  for (const XmlNode& point : svg.Select("//s:g[@class='point']")) {
    // "translate(x y)"
    const std::string& transform = point.attributes.at("transform");
    char* end = nullptr;
    // For "translate(12.5 40)" the first strtod reads 12.5 and leaves end at the blank; the second
    // skips the blank and reads 40.
    const double x = std::strtod(transform.c_str() + transform.find('(') + 1, &end);
    reading.points.push_back({x, std::strtod(end, nullptr)});
  }
  for (const XmlNode& bar : svg.Select("//s:line[@class='bar']")) {
    reading.bars.push_back({Attribute(bar, "x1"), Attribute(bar, "y1"), Attribute(bar, "y2")});
  }
  return reading;
}

std::vector<std::string> TextsOfClass(const XmlDocument& svg, const std::string& cls) {
  std::vector<std::string> texts;
  for (const XmlNode& node : svg.Select("//s:text[@class='" + cls + "']")) {
    texts.push_back(node.text);
  }
  return texts;
}

void ExpectPlotAt(const std::string& svg_text, const std::vector<double>& means,
                  const std::vector<double>& half_widths) {
  const XmlDocument svg(svg_text);
  const PlotReading reading = ReadPlot(svg);
  // A failed ASSERT leaves the function, so the loop below does not index past a shorter list.
  ASSERT_EQ(reading.error, "");
  ASSERT_EQ(reading.points.size(), means.size());
  ASSERT_EQ(reading.bars.size(), means.size());
  for (size_t i = 0; i < means.size(); ++i) {
    // Rounding to 0.01 pixel shifts a coordinate by up to 0.005; 0.006 allows for that and a
    // little floating-point error.
    EXPECT_NEAR(reading.points[i].y, reading.Pixel(means[i]), 0.006) << i;
    EXPECT_NEAR(reading.bars[i].top, reading.Pixel(means[i] + half_widths[i]), 0.006) << i;
    EXPECT_NEAR(reading.bars[i].bottom, reading.Pixel(means[i] - half_widths[i]), 0.006) << i;
    EXPECT_NEAR(reading.bars[i].x, reading.points[i].x, 0.006) << i;
  }
}

}  // namespace anova
