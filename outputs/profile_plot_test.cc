/*
 * Checks the axis scale and tick labels by direct calls, and the picture by reading its SVG back.
 * Each picture test builds a ProfilePlot, renders it with ProfilePlotSvg, parses the text into an
 * XmlDocument and selects elements by class, so the class names are part of what is tested. Means
 * are checked against the picture's own ticks, which give the mapping from value to pixel, not
 * against fixed coordinates. Errors from parsing or reading are ruled out first, since later
 * checks index into the selections.
 */
#include "outputs/profile_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testing/plot_reading.h"
#include "testing/xml_document.h"

namespace anova {

namespace {

// With a step of 50 the multiples that enclose 498.3 to 693.9 are 450 and 700. The single value 5
// is widened by 0.5 each way to 4.5 to 5.5, and a step of 0.2 takes the ends out to 4.4 and 5.6.
// The last case has a span of 3e308, more than a double holds, so high - low taken directly would
// overflow to infinity.
TEST(ProfilePlot, ScalesTakeRoundStepsThatCoverTheRange) {
  struct Case {
    double low, high;
    AxisScale scale;
  } cases[] = {
      {498.3, 693.9, {450, 700, 50}},
      {0.12, 0.97, {0, 1, 0.2}},
      {-3.2, 4.1, {-4, 6, 2}},
      {5, 5, {4.4, 5.6, 0.2}},
      {0, 0, {-1, 1, 0.5}},
      {600, 700, {600, 700, 20}},
      {1e-7, 3e-7, {1e-7, 3e-7, 5e-8}},
      {NAN, 1, {0, 1, 0.2}},
      {-1.5e308, 1.5e308, {-1.5e308, 1.5e308, 6e307}},
  };
  for (const Case& c : cases) {
    const AxisScale scale = NiceScale(c.low, c.high);
    // The tolerances scale with the step: an absolute 1e-9 would accept an error of 2 percent of a
    // step in the case whose step is 5e-8.
    EXPECT_NEAR(scale.low, c.scale.low, 1e-9 * c.scale.step) << c.low << " " << c.high;
    EXPECT_NEAR(scale.high, c.scale.high, 1e-9 * c.scale.step) << c.low << " " << c.high;
    EXPECT_NEAR(scale.step, c.scale.step, 1e-12 * c.scale.step) << c.low << " " << c.high;
  }
  EXPECT_EQ(TickLabel(650, 50), "650");
  EXPECT_EQ(TickLabel(0.4, 0.2), "0.4");
  EXPECT_EQ(TickLabel(-1e-17, 0.05), "0.00");
  EXPECT_EQ(TickLabel(2.5e-7, 5e-8), "0.00000025");
  EXPECT_EQ(TickLabel(2.5e-10, 5e-11), "2.5e-10");
  EXPECT_EQ(TickLabel(3e9, 1e9), "3e+09");
  EXPECT_EQ(TickLabel(1000000000.5, 0.5), "1000000000.5");
  EXPECT_EQ(TickLabel(1.5e-12, 5e-13), "1.5e-12");
  EXPECT_EQ(TickLabel(1.2e-11, 2e-13), "1.2e-11");
}

// The two factors of a small interaction in two panels, with level names
// that need escaping.
ProfilePlot ThreeFactorPlot() {
  ProfilePlot plot;
  plot.title = "RT: Time x Group x Site";
  plot.y_label = "RT (ln x)";
  plot.factors = {{"Time", {"pre", "post", "follow-up"}},
                  {"Group", {"A&B", "<control>"}},
                  {"Site", {"Oslo", "Lyon"}}};
  // The index counts in the order ProfilePlot asks for: Time is i % 3, Group is (i / 3) % 2 and
  // Site is i / 6. Lowering each "post" mean by 20 bends the lines. The mean at i == 4 is 600 + 30
  // - 20 = 610 without a finite half-width, so it must show a point but no bar.
  for (int i = 0; i < 12; ++i) {
    plot.means.push_back(600 + 7.5 * i - (i % 3 == 1 ? 20 : 0));
    plot.half_widths.push_back(i == 4 ? NAN : 3 + i);
  }
  plot.caption = {"first line", "F(2, 28) = 8.87, p = 0.00103"};
  return plot;
}

TEST(ProfilePlot, EveryPointAndBarEndLiesWhereItsValueMaps) {
  const ProfilePlot plot = ThreeFactorPlot();
  const XmlDocument svg(ProfilePlotSvg(plot));
  const PlotReading reading = ReadPlot(svg);
  ASSERT_EQ(reading.error, "");
  // Every interval lies within the ticks.
  EXPECT_LE(reading.low_value, 600 - 3);
  EXPECT_GE(reading.high_value, 600 + 7.5 * 11 + 14);
  const auto xticks = svg.Select("//s:text[@class='xtick']");
  ASSERT_EQ(reading.points.size(), 12u);
  ASSERT_EQ(xticks.size(), 6u);         // three per panel
  ASSERT_EQ(reading.bars.size(), 11u);  // none for the mean without a finite half-width
  // Bars have their own counter because i == 4 has none: from i == 5 on, the bar index is one
  // behind the point index.
  size_t bar = 0;
  for (size_t i = 0; i < 12; ++i) {
    const auto [x, y] = reading.points[i];
    EXPECT_NEAR(y, reading.Pixel(plot.means[i]), 0.006) << i;
    // Beside its level's tick in its panel, the lines side by side.
    const size_t panel = i / 6;
    const size_t level = i % 3;
    const size_t line = (i / 3) % 2;
    // The ticks come panel by panel, three in each. For i == 10 the panel, the level and the line
    // are all 1, so the point belongs 5 to the right of xticks[4].
    const double tick_x = std::stod(xticks[panel * 3 + level].attributes.at("x"));
    EXPECT_NEAR(x, tick_x + (line == 0 ? -1 : 1) * 5.0, 0.006) << i;
    if (i == 4) continue;
    const PlotReading::Bar& b = reading.bars[bar++];
    EXPECT_NEAR(b.x, x, 0.006);
    // SVG's y grows downward, so the interval's upper end, mean plus half-width, is the bar's top
    // and has the smaller y.
    EXPECT_NEAR(b.top, reading.Pixel(plot.means[i] + plot.half_widths[i]), 0.006);
    EXPECT_NEAR(b.bottom, reading.Pixel(plot.means[i] - plot.half_widths[i]), 0.006);
  }
  // XPath counts from 1, and the parentheses make it count over the whole picture, so [6] is i ==
  // 5: 600 + 37.5 = 637.5 with a half-width of 8.
  EXPECT_EQ(svg.Select("(//s:g[@class='point'])[6]/s:title")[0].text,
            "Time follow-up, Group <control>, Site Oslo: 637.5 (629.5 to 645.5)");
}

TEST(ProfilePlot, LabelsLegendAndCaptionCarryTheNames) {
  const XmlDocument svg(ProfilePlotSvg(ThreeFactorPlot()));
  ASSERT_EQ(svg.error(), "");
  const auto texts = [&](const std::string& cls) { return TextsOfClass(svg, cls); };
  EXPECT_EQ(texts("title"), std::vector<std::string>{"RT: Time x Group x Site"});
  EXPECT_EQ(texts("ylabel"), std::vector<std::string>{"RT (ln x)"});
  EXPECT_EQ(texts("xlabel"), std::vector<std::string>{"Time"});
  EXPECT_EQ(texts("xtick"),
            (std::vector<std::string>{"pre", "post", "follow-up", "pre", "post", "follow-up"}));
  EXPECT_EQ(texts("panel-title"), (std::vector<std::string>{"Site: Oslo", "Site: Lyon"}));
  EXPECT_EQ(texts("legend-title"), std::vector<std::string>{"Group"});
  EXPECT_EQ(texts("caption"),
            (std::vector<std::string>{"first line", "F(2, 28) = 8.87, p = 0.00103"}));
  std::vector<std::string> legend;
  // The parser turns entities back into characters, so equal names here show that each was escaped
  // exactly once.
  for (const XmlNode& node : svg.Select("//s:g[@class='legend-entry']/s:text")) {
    legend.push_back(node.text);
  }
  EXPECT_EQ(legend, (std::vector<std::string>{"A&B", "<control>"}));
  // Two lines in each panel, each joined, with its own dash pattern and
  // colour.
  const auto profiles = svg.Select("//s:polyline[@class='profile']");
  ASSERT_EQ(profiles.size(), 4u);
  EXPECT_NE(profiles[0].attributes.at("stroke"), profiles[1].attributes.at("stroke"));
  EXPECT_FALSE(profiles[0].attributes.contains("stroke-dasharray"));
  EXPECT_TRUE(profiles[1].attributes.contains("stroke-dasharray"));
}

TEST(ProfilePlot, BetweenSubjectsMeansStandAloneAndOddTextStaysWellFormed) {
  ProfilePlot plot;
  // XML 1.0 forbids the control character 1 even as a character reference, and a lone E9 byte is
  // an unfinished UTF-8 sequence. Each must come out as U+FFFD, the bytes EF BF BD expected below.
  // The escape \x01 ends before "Group" because G is not a hex digit.
  plot.title = "Score: \x01Group\xE9";
  plot.y_label = "Score";
  plot.factors = {{"Group", {"a\"b", "c'd", "e]]>f"}}};
  plot.means = {1, 2, 3};
  plot.half_widths = {0.5, 0.5, 0.5};
  plot.joined = false;
  const XmlDocument svg(ProfilePlotSvg(plot));
  ASSERT_EQ(svg.error(), "");
  EXPECT_TRUE(svg.Select("//s:polyline").empty());
  EXPECT_TRUE(svg.Select("//s:g[@class='legend']").empty());
  EXPECT_EQ(svg.Select("//s:text[@class='title']")[0].text, "Score: \xEF\xBF\xBDGroup\xEF\xBF\xBD");
  EXPECT_EQ(svg.Select("//s:text[@class='xtick']")[2].text, "e]]>f");
}

TEST(ProfilePlot, LongLevelNamesAreTurnedNotCut) {
  ProfilePlot plot;
  plot.title = "t";
  plot.factors = {{"Condition", {"a very long condition name", "another long one", "x"}}};
  plot.means = {1, 2, 3};
  plot.half_widths = {0, 0, 0};
  const XmlDocument svg(ProfilePlotSvg(plot));
  ASSERT_EQ(svg.error(), "");
  const auto xticks = svg.Select("//s:text[@class='xtick']");
  ASSERT_EQ(xticks.size(), 3u);
  EXPECT_EQ(xticks[0].text, "a very long condition name");
  EXPECT_TRUE(xticks[0].attributes.at("transform").starts_with("rotate(-35"));
}

// A legend of twenty lines ends above the caption; a level name of 60
// characters is shortened, and the first turned label starts inside the
// picture.
TEST(ProfilePlot, ManyLinesAndLongNamesStayInsideThePicture) {
  ProfilePlot plot;
  plot.title = "t";
  const std::string long_name(60, 'x');
  plot.factors = {{"A", {long_name, "b"}}, {"B", {}}};
  for (int line = 0; line < 20; ++line) {
    plot.factors[1].levels.push_back("level " + std::to_string(line + 1));
    plot.means.insert(plot.means.end(), {1.0 * line, 2.0 * line});
    plot.half_widths.insert(plot.half_widths.end(), {1, 1});
  }
  plot.caption = {"caption"};
  const XmlDocument svg(ProfilePlotSvg(plot));
  ASSERT_EQ(svg.error(), "");
  const auto entries = svg.Select("//s:g[@class='legend-entry']/s:text");
  ASSERT_EQ(entries.size(), 20u);
  const double caption_y =
      std::stod(svg.Select("//s:text[@class='caption']")[0].attributes.at("y"));
  EXPECT_GT(caption_y - 12, std::stod(entries.back().attributes.at("y")));
  const auto xticks = svg.Select("//s:text[@class='xtick']");
  EXPECT_EQ(xticks[0].text, std::string(39, 'x') + "\u2026");
  const double x = std::stod(xticks[0].attributes.at("x"));
  // The turned label ends at x and runs down to the left. At 7.4 per character its 40 characters
  // are 296 long and, at 35 degrees, reach about 242.5 to the left, so x has to be at least that.
  EXPECT_GE(x - 40 * 7.4 * std::cos(35 * M_PI / 180), 0);
}

// Four factors: the third across as panels, the fourth down as rows, each
// row headed by its level, on one y scale. Each point lies where its value
// maps on the ticks of its own row, every row's ticks read alike, and the
// rows stand apart: a row's heading lies below the x labels of the row above.
TEST(ProfilePlot, AFourthFactorGivesRowsOfPanelsOnOneScale) {
  ProfilePlot plot;
  plot.title = "RT: Time x Group x Site x Task";
  plot.y_label = "RT";
  plot.factors = {{"Time", {"pre", "post"}},
                  {"Group", {"A", "B"}},
                  {"Site", {"Oslo", "Lyon"}},
                  {"Task", {"easy", "hard", "mixed"}}};
  // Eight means make a row and four a panel: Task is i / 8 and Site is (i / 4) % 2. The means
  // climb from 500 to 615 over all rows, so a scale fitted to one row alone would not cover the
  // others.
  for (int i = 0; i < 24; ++i) {
    plot.means.push_back(500 + 5 * i);
    plot.half_widths.push_back(4);
  }
  plot.caption = {"caption"};
  const std::string text = ProfilePlotSvg(plot);
  const XmlDocument svg(text);
  ASSERT_EQ(svg.error(), "");
  EXPECT_EQ(TextsOfClass(svg, "row-title"),
            (std::vector<std::string>{"Task: easy", "Task: hard", "Task: mixed"}));
  EXPECT_EQ(TextsOfClass(svg, "panel-title"),
            (std::vector<std::string>{"Site: Oslo", "Site: Lyon", "Site: Oslo", "Site: Lyon",
                                      "Site: Oslo", "Site: Lyon"}));
  EXPECT_EQ(TextsOfClass(svg, "xlabel"), std::vector<std::string>{"Time"});
  const auto number = [](const XmlNode& node, const char* name) {
    return std::stod(node.attributes.at(name));
  };
  const auto points = svg.Select("//s:g[@class='point']");
  ASSERT_EQ(points.size(), 24u);
  std::vector<std::string> first_labels;
  double previous_row_bottom = 0;
  const auto row_titles = svg.Select("//s:text[@class='row-title']");
  ASSERT_EQ(row_titles.size(), 3u);
  for (int row = 0; row < 3; ++row) {
    const std::string panel = "(//s:g[@class='panel'])[" + std::to_string(2 * row + 1) + "]";
    const auto lines = svg.Select(panel + "/s:g[@class='ytick']/s:line");
    const auto labels = svg.Select(panel + "/s:g[@class='ytick']/s:text");
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines.size(), labels.size());
    std::vector<std::string> label_texts;
    for (const XmlNode& label : labels) label_texts.push_back(label.text);
    if (row == 0) first_labels = label_texts;
    EXPECT_EQ(label_texts, first_labels) << row;
    // The ticks run from the lowest value to the highest, so the first and the last fix the
    // straight line that maps this row's values to pixels.
    const double low_pixel = number(lines.front(), "y1"), high_pixel = number(lines.back(), "y1");
    const double low = std::stod(labels.front().text), high = std::stod(labels.back().text);
    EXPECT_LE(low, 500 - 4);
    EXPECT_GE(high, 500 + 5 * 23 + 4);
    for (int i = 8 * row; i < 8 * row + 8; ++i) {
      // "translate(x y)"
      const std::string& transform = points[static_cast<size_t>(i)].attributes.at("transform");
      const double y = std::stod(transform.substr(transform.find(' ') + 1));
      EXPECT_NEAR(y, low_pixel + (plot.means[i] - low) * (high_pixel - low_pixel) / (high - low),
                  0.006)
          << i;
    }
    // For the first row the bound is still 0; after that it is the lowest x label of the row
    // above, read from that row's first panel.
    EXPECT_GT(number(row_titles[static_cast<size_t>(row)], "y"), previous_row_bottom) << row;
    for (const XmlNode& tick : svg.Select(panel + "/s:text[@class='xtick']")) {
      previous_row_bottom = std::max(previous_row_bottom, number(tick, "y"));
    }
  }
  EXPECT_EQ(svg.Select("(//s:g[@class='point'])[24]/s:title")[0].text,
            "Time post, Group B, Site Lyon, Task mixed: 615 (611 to 619)");
  // The axis's name and the caption come under the last row.
  EXPECT_GT(number(svg.Select("//s:text[@class='xlabel']")[0], "y"), previous_row_bottom);
  EXPECT_LT(number(svg.Select("//s:text[@class='caption']")[0], "y"),
            number(svg.Select("/s:svg")[0], "height"));
}

}  // namespace

}  // namespace anova
