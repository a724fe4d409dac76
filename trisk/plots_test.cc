// trisk's plots ("-plots") on a study of unequal groups small enough to
// work by hand: every point and interval end where its value maps, the
// captions' numbers, and the page with the final table and the plots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/plot_reading.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "testing/xml_document.h"
#include "trisk/driver_test_util.h"

namespace anova {

namespace {

// Group (2) between with 2 and 3 subjects, Time (2) within:
//   group 1: (1, 3), (3, 8)             cell means 2, 5.5
//   group 2: (4, 6), (6, 12), (5, 9)    cell means 5, 9
// Unweighted means, each cell mean counting once: Time 3.5 and 7.25,
// Group 3.75 and 7; plotted as the report names the source, Group x Time
// has Group on the x axis, so its means run (G1 T1, G2 T1, G1 T2, G2 T2)
// = 2, 5, 5.5, 9, where the report's table runs 2, 5.5, 5, 9.
// Error terms, pooled within the groups: differences T2 - T1 are 2, 5 and
// 2, 6, 4, their squared deviations from the group's mean 4.5 + 8, halved
// 6.25 on 1 + 2 df: MSe 25/12 for Time and Group x Time. Subjects' means
// 2, 5.5 and 5, 9, 7 deviate by 6.125 + 8, times the 2 conditions 28.25 on
// 3 df: MSe 113/12 for Group. The harmonic mean group size is 2 / (1/2 +
// 1/3) = 2.4, so the sums of squares are 2.4 x 2 x (2 x 1.875^2) = 33.75
// (Time), 2.4 x 2 x (2 x 1.625^2) = 25.35 (Group) and 2.4 x 4 x 0.125^2 =
// 0.15 (Group x Time); F = 16.2, 2.6920 and 0.072, p from F(1, 3)'s tail
// 1 - (2/pi) (x / (1 + x^2) + atan x), x = sqrt(F / 3): 0.0276, 0.199 and
// 0.806.
// One interval by hand: a Time mean covers one cell of each group, so n =
// 2^2 / (1/2 + 1/3) = 4.8 and the half-width is t(0.975, 3) x sqrt(25/12
// / 4.8) = 3.18245 x 0.65881 = 2.0966. A Group mean covers two cells of
// one group: n = 4 (group 1) or 6; a cell mean its group's size.
const char kLog[] =
    "* worked by hand\nData File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 0\n"
    "1 Within Ss Factor(s)\nTime 2\nDVs\nScore\nANOVA:\n1 Between Ss Factor(s)\nGroup 2\n"
    "1 Within Ss Factor(s)\nTime 2\n";
const char kData[] =
    "* hand\n* Group sizes:\n* 2\n* 3\n 2 2 1\n"
    "S1\n 1\n 3\nS2\n 3\n 8\nS3\n 4\n 6\nS4\n 6\n 12\nS5\n 5\n 9\n";

// t(0.975) on 3 df (R: qt(0.975, 3)).
constexpr double kT3 = 3.182446305284263;
constexpr double kTimeMSe = 25.0 / 12;
constexpr double kGroupMSe = 113.0 / 12;

TEST(Plots, PointsIntervalsCaptionsAndPageOfAnUnequalStudyWorkedByHand) {
  ScratchDir dir;
  WriteFile("s.LGF", kLog);
  WriteFile("s.RPT", kData);
  const ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s -plots");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Page written to s.html, with 3 plot file(s) (.svg).\n"), std::string::npos)
      << r.out;

  const double h_time = kT3 * std::sqrt(kTimeMSe / 4.8);
  EXPECT_NEAR(h_time, 2.0966, 5e-5);
  ExpectPlotAt(ReadFile("s.Score.Time.svg"), {3.5, 7.25}, {h_time, h_time});
  const std::vector<std::string> time_caption =
      TextsOfClass(XmlDocument(ReadFile("s.Score.Time.svg")), "caption");
  ASSERT_EQ(time_caption.size(), 5u);
  EXPECT_EQ(time_caption[2],
            "dfe = 3, MSe = 2.0833, t = 3.1824, n = 4.800 scores per mean: for a mean of k cell "
            "means over groups of");
  EXPECT_EQ(time_caption[4], "Time: F(1, 3) = 16.200, p = 0.0276.");

  const std::string group = ReadFile("s.Score.Group.svg");
  ExpectPlotAt(group, {3.75, 7}, {kT3 * std::sqrt(kGroupMSe / 4), kT3 * std::sqrt(kGroupMSe / 6)});
  const XmlDocument group_svg(group);
  EXPECT_TRUE(group_svg.Select("//s:polyline").empty()) << "between-subjects means stand alone";
  const std::vector<std::string> group_caption = TextsOfClass(group_svg, "caption");
  ASSERT_EQ(group_caption.size(), 5u);
  EXPECT_EQ(group_caption[1],
            "of the source's error term, the pooled variance of the subjects within the groups:");
  EXPECT_TRUE(group_caption[2].starts_with("dfe = 3, MSe = 9.4167, t = 3.1824, n = 4 to 6 "))
      << group_caption[2];
  EXPECT_EQ(group_caption[4], "Group: F(1, 3) = 2.6920, p = 0.199.");

  const std::string interaction = ReadFile("s.Score.Group_x_Time.svg");
  const double h1 = kT3 * std::sqrt(kTimeMSe / 2);
  const double h2 = kT3 * std::sqrt(kTimeMSe / 3);
  ExpectPlotAt(interaction, {2, 5, 5.5, 9}, {h1, h2, h1, h2});
  const XmlDocument svg(interaction);
  EXPECT_EQ(TextsOfClass(svg, "title"), std::vector<std::string>{"Score: Group x Time"});
  EXPECT_EQ(TextsOfClass(svg, "xtick"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(TextsOfClass(svg, "xlabel"), std::vector<std::string>{"Group"});
  EXPECT_EQ(TextsOfClass(svg, "legend-title"), std::vector<std::string>{"Time"});
  EXPECT_EQ(svg.Select("//s:polyline[@class='profile']").size(), 2u);
  EXPECT_EQ(TextsOfClass(svg, "caption"),
            (std::vector<std::string>{
                "Means with 95 % intervals, mean \u00B1 t(0.975, dfe) \u00D7 \u221A(MSe / n), MSe "
                "being the mean square",
                "of the source's error term (Loftus and Masson's intervals for within-subjects "
                "designs):",
                "dfe = 3, MSe = 2.0833, t = 3.1824, n = 2 to 3 scores per mean: for a mean of k "
                "cell means over groups of",
                "unequal size, k\u00B2 / (1/n\u2081 + \u2026 + 1/n\u2096), n\u2081 \u2026 "
                "n\u2096 the subjects of its cells.",
                "Group x Time: F(1, 3) = 0.072000, p = 0.806.",
                "The bars hold a within-subjects error: they do not compare the groups."}));

  // The page: titled by the study's name, the notes headed by the files
  // read (the report's notes do not name them), the final table, the three
  // plots inline.
  const XmlDocument page(ReadFile("s.html"));
  ASSERT_EQ(page.error(), "");
  EXPECT_EQ(page.Select("//h:title")[0].text, "s");
  EXPECT_EQ(page.Select("//h:h1")[0].text, "s");
  EXPECT_TRUE(page.Select("//h:pre")[0].text.starts_with(
      "*** Data file s.RPT, log file s.LGF\n*** Notepad lines from log file:\n* worked by hand\n"))
      << page.Select("//h:pre")[0].text;
  std::vector<std::string> sources;
  for (const XmlNode& cell : page.Select("//h:tbody/h:tr/h:td[1]")) sources.push_back(cell.text);
  EXPECT_EQ(sources, (std::vector<std::string>{"Mean", "Time", "Group", "Group x Time"}));
  std::vector<std::string> f_values;
  for (const XmlNode& cell : page.Select("//h:tbody/h:tr/h:td[6]")) f_values.push_back(cell.text);
  EXPECT_EQ(f_values, (std::vector<std::string>{"29.453", "16.200", "2.6920", "0.072000"}));
  EXPECT_EQ(page.Select("//h:figure/s:svg").size(), 3u);
  EXPECT_EQ(LeftOvers(), std::vector<std::string>{});
}

// Time's differences are alike within each group, so its error mean square
// is 0: the page and the caption show the final table's F of 1000 and its
// p, as the report does, and Group x Time's 0 over 0 its F of 0 and p of 1.
TEST(Plots, ASourceOverAZeroErrorShowsTheTablesF) {
  ScratchDir dir;
  WriteFile("s.LGF", kLog);
  WriteFile("s.RPT",
            "* hand\n* Group sizes:\n* 2\n* 3\n 2 2 1\n"
            "S1\n 1\n 3\nS2\n 3\n 5\nS3\n 4\n 6\nS4\n 6\n 8\nS5\n 5\n 7\n");
  const ProcessResult r = RunInDir(dir.str(), std::string(TRISK_PATH) + " s -results -plots");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> time_caption =
      TextsOfClass(XmlDocument(ReadFile("s.Score.Time.svg")), "caption");
  ASSERT_FALSE(time_caption.empty());
  EXPECT_EQ(time_caption.back(), "Time: F(1, 3) = 1000.0, p = 6.95E-5.");
  const XmlDocument page(ReadFile("s.html"));
  std::vector<std::string> f_values, p_values;
  for (const XmlNode& cell : page.Select("//h:tbody/h:tr/h:td[6]")) f_values.push_back(cell.text);
  for (const XmlNode& cell : page.Select("//h:tbody/h:tr/h:td[7]")) p_values.push_back(cell.text);
  EXPECT_EQ(f_values[1], "1000.0");
  EXPECT_EQ(p_values[1], "6.95E-5");
  EXPECT_EQ(f_values[3], "0");
  EXPECT_EQ(p_values[3], "1");
  // The results file holds the ratio itself: over a zero error, +Inf.
  EXPECT_NE(ReadFile("s.results.csv")
                .find("\nScore,Time,1,9.5999999999999996,9.5999999999999996,3,0,0,Inf,0,"),
            std::string::npos);
}

}  // namespace

}  // namespace anova
