// The plots of "+P" on studies small enough to work by hand: every point
// and interval end where its value maps, the captions' numbers, the page,
// and groups of unequal size.
#include "outputs/means_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "anvel/anvel.h"
#include "testing/plot_reading.h"
#include "testing/scratch_dir.h"
#include "testing/test_files.h"
#include "testing/xml_document.h"

namespace anova {

namespace {

// Two groups of two subjects, Time within (By-Group: the groups in turn):
//   group 1: (1, 3), (3, 7)    group 2: (4, 6), (6, 12)
// Cell means 2, 5 (group 1) and 5, 9 (group 2); Time means 3.5 and 7;
// Group means 3.5 and 7. Differences T2 - T1: 2, 4 and 2, 6, so the error
// term of Time and Time x Group, the differences' squared deviations from
// their group's mean halved, is (1 + 1 + 4 + 4) / 2 = 5 on 2 df: MSe 2.5.
// Subjects' means 2, 5, 5, 9 give the Group error 2 * (2.25 + 2.25 + 4 + 4)
// = 25 on 2 df: MSe 12.5. F: Time 24.5 / 2.5 = 9.8, Time x Group
// 0.5 / 2.5 = 0.2, Group 24.5 / 12.5 = 1.96; with (1, 2) df the tail is
// 1 - sqrt(F / (F + 2)): 0.0887, 0.698 and 0.296.
const char kLog[] =
    "* worked by hand\nData File:\n1 Between Ss Factor(s)\nGroup 2\nBy-Group: 2\n"
    "1 Within Ss Factor(s)\nTime 2\nDVs\nScore ln(x+1)\nANOVA:\n";
// The values are e^v - 1, so that after the log file's ln(x + 1) they are
// the integers above (and the y axis names the transformation).
std::string Data() {
  std::string data = "* hand\n 2 2 1\n";
  for (int v : {1, 3, 3, 7, 4, 6, 6, 12}) {
    char line[64];
    std::snprintf(line, sizeof line, " %.17g\n", std::expm1(v));
    data += line;
  }
  return data;
}

// t(0.975) on 2 df in closed form: 0.95 * sqrt(2 / (4 * 0.975 * 0.025)).
const double kT2 = 0.95 * std::sqrt(2 / (4 * 0.975 * 0.025));

TEST(MeansPlots, PointsIntervalsAndCaptionsOfAStudyWorkedByHand) {
  ScratchDir dir;
  WriteFile(dir / "s.RPT", Data());
  WriteFile(dir / "s.LGF", kLog);
  StringConsole console;
  ASSERT_EQ(AnvelMain({dir / "s", "+P"}, std::nullopt, console), 0) << console.err;
  EXPECT_NE(console.out.find("  page " + (dir / "s.html") + " and 3 plot file(s) (.svg) written"),
            std::string::npos)
      << console.out;

  // Time x Group: x Time, a line per group; n = 2 scores per cell mean.
  const std::string interaction = ReadFile(dir / "s.Score.Time_x_Group.svg");
  const double h2 = kT2 * std::sqrt(2.5 / 2);
  ExpectPlotAt(interaction, {2, 5, 5, 9}, {h2, h2, h2, h2});
  const XmlDocument svg(interaction);
  EXPECT_EQ(TextsOfClass(svg, "title"), std::vector<std::string>{"Score: Time x Group"});
  EXPECT_EQ(TextsOfClass(svg, "ylabel"), std::vector<std::string>{"Score (ln(x + 1))"});
  EXPECT_EQ(TextsOfClass(svg, "xtick"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(TextsOfClass(svg, "legend-title"), std::vector<std::string>{"Group"});
  EXPECT_EQ(svg.Select("//s:polyline[@class='profile']").size(), 2u);
  const std::vector<std::string> caption = TextsOfClass(svg, "caption");
  ASSERT_EQ(caption.size(), 5u);
  EXPECT_EQ(caption[2], "dfe = 2, MSe = 2.5000, t = 4.3027, n = 2 scores per mean.");
  EXPECT_EQ(caption[3], "Time x Group: F(1, 2) = 0.20000, p = 0.698.");
  // A mixed source's bars carry its within-subjects error term.
  EXPECT_EQ(caption[4], "The bars hold a within-subjects error: they do not compare the groups.");

  // Time: n = 4 scores per mean; Group: its own error term, unjoined.
  const double h4 = kT2 * std::sqrt(2.5 / 4);
  ExpectPlotAt(ReadFile(dir / "s.Score.Time.svg"), {3.5, 7}, {h4, h4});
  const std::string group = ReadFile(dir / "s.Score.Group.svg");
  const double hg = kT2 * std::sqrt(12.5 / 4);
  ExpectPlotAt(group, {3.5, 7}, {hg, hg});
  const XmlDocument group_svg(group);
  EXPECT_TRUE(group_svg.Select("//s:polyline").empty());
  EXPECT_EQ(TextsOfClass(group_svg, "caption")[1],
            "of the source's error term, the pooled variance of the subjects within the groups:");
  EXPECT_EQ(TextsOfClass(group_svg, "caption")[3], "Group: F(1, 2) = 1.9600, p = 0.296.");
  EXPECT_EQ(TextsOfClass(XmlDocument(ReadFile(dir / "s.Score.Time.svg")), "caption")[3],
            "Time: F(1, 2) = 9.8000, p = 0.0887.");

  // The page: titled by the study's name, the notes (which name the files
  // read), one ANOVA table, the multivariate tests, the three plots inline.
  const XmlDocument page(ReadFile(dir / "s.html"));
  ASSERT_EQ(page.error(), "");
  EXPECT_EQ(page.Select("//h:title")[0].text, "s");
  EXPECT_EQ(page.Select("//h:h1")[0].text, "s");
  EXPECT_NE(page.Select("//h:pre")[0].text.find("**NOTES FROM INPUT DATA FILE " + (dir / "s.RPT")),
            std::string::npos);
  EXPECT_NE(page.Select("//h:pre")[0].text.find("**NOTES FROM LOG FILE"), std::string::npos);
  const auto rows = page.Select("//h:table[1]/h:tbody/h:tr");
  ASSERT_EQ(rows.size(), 4u);  // Mean, Time, Group, Time x Group
  const auto f_cells = page.Select("//h:table[1]/h:tbody/h:tr/h:td[6]");
  EXPECT_EQ(f_cells[1].text, "9.8000");
  // Four tests each of Time and Time x Group, whose within-subjects part
  // has 1 df: every F is the univariate one.
  const auto test_f_cells = page.Select("//h:table[2]/h:tbody/h:tr/h:td[4]");
  ASSERT_EQ(test_f_cells.size(), 8u);
  EXPECT_EQ(test_f_cells[3].text, "9.8000");
  EXPECT_EQ(test_f_cells[4].text, "0.20000");
  // The APA lines under the ANOVA table, a source each but the Mean.
  const auto apa = page.Select("//h:table[1]/following-sibling::h:ul[1]/h:li");
  ASSERT_EQ(apa.size(), 3u);
  EXPECT_TRUE(apa[0].text.starts_with("Time: F(1, 2) = 9.80, p = .089, ")) << apa[0].text;
  EXPECT_TRUE(apa[1].text.starts_with("Group: F(1, 2) = 1.96, p = .296, ")) << apa[1].text;
  // The means tables, Time, Group and Time x Group. The covariance of T1
  // and T2 within the groups (deviations -1, 1, -1, 1 and -2, 2, -3, 3 on
  // 2 df): variances 2 and 13, covariance 5. A Time mean's SD is its
  // condition's, its SE that over the square root of the 4 subjects; a
  // Group mean's SD that of the subjects' means (2 + 13 + 2 * 5) / 4 =
  // 6.25, its SE over the square root of its 2 subjects.
  const auto cells_of = [&page](int table) {
    std::vector<std::vector<std::string>> rows;
    const std::string path = "//h:table[" + std::to_string(table) + "]/h:tbody/h:tr";
    for (size_t r = 1; r <= page.Select(path).size(); ++r) {
      std::vector<std::string> cells;
      for (const XmlNode& cell : page.Select(path + "[" + std::to_string(r) + "]/h:td")) {
        cells.push_back(cell.text);
      }
      rows.push_back(cells);
    }
    return rows;
  };
  ASSERT_EQ(page.Select("//h:table").size(), 5u);
  EXPECT_EQ(page.Select("//h:table[3]/h:caption")[0].text, "Means for Score: Time");
  EXPECT_EQ(cells_of(3),
            (std::vector<std::vector<std::string>>{{"1", "3.50000", "1.414", "0.7071", "4"},
                                                   {"2", "7.00000", "3.606", "1.803", "4"}}));
  EXPECT_EQ(cells_of(4),
            (std::vector<std::vector<std::string>>{{"1", "3.50000", "2.500", "1.768", "4"},
                                                   {"2", "7.00000", "2.500", "1.768", "4"}}));
  // A cell: the condition's SD over the square root of the group's 2.
  EXPECT_EQ(cells_of(5)[0], (std::vector<std::string>{"1", "1", "2.00000", "1.414", "1.000", "2"}));
  EXPECT_EQ(page.Select("//h:figure/s:svg").size(), 3u);
  // Nothing but the study's own outputs beside the inputs.
  for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp~")) << entry.path();
  }
}

// Groups of 2 and 4 subjects (a CSV study, so the levels have names): a
// cell mean stands on its group's n; a Time mean on one cell of each
// group, 2^2 / (1/2 + 1/4) = 16/3 scores. Differences T2 - T1: 2, 4 and 2,
// 6, 3, 5, squared deviations from the groups' means 2 + 10 = 12, halved,
// on 1 + 3 df: MSe 1.5.
TEST(MeansPlots, UnequalGroupsGiveEachMeanItsOwnNumberOfScores) {
  ScratchDir dir;
  WriteFile(dir / "u.csv",
            "subject,group,time,score\n"
            "a,ctl,pre,1\na,ctl,post,3\nb,ctl,pre,3\nb,ctl,post,7\n"
            "c,trn,pre,4\nc,trn,post,6\nd,trn,pre,6\nd,trn,post,12\n"
            "e,trn,pre,5\ne,trn,post,8\nf,trn,pre,5\nf,trn,post,10\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", dir / "u.csv", "--subject", "subject", "--dv", "score", "--between",
                       "group", "--within", "time", "+P"},
                      std::nullopt, console),
            0)
      << console.err;
  const double t4 = 2.7764451051977987;  // t(0.975) on 4 df
  const double h_time = t4 * std::sqrt(1.5 / (16.0 / 3));
  ExpectPlotAt(ReadFile(dir / "u.score.time.svg"), {3.5, 7}, {h_time, h_time});
  const std::string interaction = ReadFile(dir / "u.score.time_x_group.svg");
  const double h_ctl = t4 * std::sqrt(1.5 / 2);
  const double h_trn = t4 * std::sqrt(1.5 / 4);
  ExpectPlotAt(interaction, {2, 5, 5, 9}, {h_ctl, h_ctl, h_trn, h_trn});
  const XmlDocument svg(interaction);
  EXPECT_EQ(TextsOfClass(svg, "xtick"), (std::vector<std::string>{"pre", "post"}));
  std::vector<std::string> legend;
  for (const XmlNode& node : svg.Select("//s:g[@class='legend-entry']/s:text")) {
    legend.push_back(node.text);
  }
  EXPECT_EQ(legend, (std::vector<std::string>{"ctl", "trn"}));
  const std::vector<std::string> caption = TextsOfClass(svg, "caption");
  ASSERT_EQ(caption.size(), 6u);
  EXPECT_EQ(caption[5], "The bars hold a within-subjects error: they do not compare the groups.");
  EXPECT_EQ(caption[2],
            "dfe = 4, MSe = 1.5000, t = 2.7764, n = 2 to 4 scores per mean: for a "
            "mean of k cell means over groups of");
  EXPECT_EQ(TextsOfClass(XmlDocument(ReadFile(dir / "u.score.time.svg")), "caption")[2],
            "dfe = 4, MSe = 1.5000, t = 2.7764, n = 5.333 scores per mean: for a mean of k cell "
            "means over groups of");
  // The page is titled by the CSV file's name without folder and extension,
  // as the outputs are named; the notes give the file as typed.
  const XmlDocument page(ReadFile(dir / "u.html"));
  EXPECT_EQ(page.Select("//h:title")[0].text, "u");
  EXPECT_NE(page.Select("//h:pre")[0].text.find("**NOTES FROM CSV FILE " + (dir / "u.csv") + ":"),
            std::string::npos);
}

// A name from the input never leads a plot file out of its folder, a long
// one is cut to 40 characters, and names that read alike after that, or
// differ only in letter case, keep apart.
TEST(MeansPlots, FileNamesKeepToTheOutputFolderAndApart) {
  ScratchDir dir;
  const std::string group = "../" + std::string(120, 'g');
  WriteFile(dir / "n.csv", "id," + group +
                               ",t,a/b,a_b,A_B\n"
                               "1,x,1,1,2,1\n1,x,2,2,3,2\n2,x,1,2,2,2\n2,x,2,4,5,3\n"
                               "3,y,1,3,1,3\n3,y,2,3,3,3\n4,y,1,5,2,4\n4,y,2,7,2,6\n");
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", dir / "n.csv", "--subject", "id", "--dv", "a/b,a_b,A_B",
                       "--between", group, "--within", "t", "+P"},
                      std::nullopt, console),
            0)
      << console.err;
  std::vector<std::string> svgs;
  for (const auto& entry : std::filesystem::directory_iterator(dir.str())) {
    if (entry.path().extension() == ".svg") svgs.push_back(entry.path().filename().string());
  }
  std::sort(svgs.begin(), svgs.end());
  const std::string g = "___" + std::string(37, 'g');
  std::vector<std::string> expected = {"n.A_B.t-3.svg",
                                       "n.A_B.t_x_" + g + "-3.svg",
                                       "n.A_B." + g + "-3.svg",
                                       "n.a_b.t-2.svg",
                                       "n.a_b.t.svg",
                                       "n.a_b.t_x_" + g + "-2.svg",
                                       "n.a_b.t_x_" + g + ".svg",
                                       "n.a_b." + g + "-2.svg",
                                       "n.a_b." + g + ".svg"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(svgs, expected);
}

// A source of four factors (O'Brien and Kaiser's study, 16 subjects in
// groups of 2 to 4) is drawn too: rows of panels, one per treatment, each
// point at the unweighted mean that emmeans gives (testdata/csv/published/
// means.csv, to the six digits of the point's tooltip), in a well-formed
// SVG that the page shows with the other plots.
TEST(MeansPlots, ASourceOfFourFactorsIsDrawnInRowsOfPanels) {
  ScratchDir dir;
  const std::string published = std::string(ANVEL_TESTDATA) + "/csv/published";
  StringConsole console;
  ASSERT_EQ(AnvelMain({"--csv", published + "/obk_long.csv", "--subject", "id", "--dv", "value",
                       "--between", "treatment,gender", "--within", "phase,hour", dir / "o", "+P"},
                      std::nullopt, console),
            0)
      << console.err;
  EXPECT_NE(console.out.find("and 15 plot file(s) (.svg) written"), std::string::npos)
      << console.out;
  const std::string text = ReadFile(dir / "o.value.hour_x_phase_x_gender_x_treatment.svg");
  const XmlDocument svg(text);
  ASSERT_EQ(svg.error(), "");
  std::vector<std::string> rows;
  for (const XmlNode& node : svg.Select("//s:text[@class='row-title']")) rows.push_back(node.text);
  EXPECT_EQ(rows, (std::vector<std::string>{"treatment: control", "treatment: A", "treatment: B"}));
  std::map<std::string, double> expected;
  std::ifstream means(published + "/means.csv");
  for (std::string line; std::getline(means, line);) {
    if (!line.starts_with("obk_long,1,gender:hour:phase:treatment,")) continue;
    const size_t comma = line.rfind(',');
    const size_t cell = line.rfind(',', comma - 1) + 1;
    expected[line.substr(cell, comma - cell)] = std::stod(line.substr(comma + 1));
  }
  ASSERT_EQ(expected.size(), 90u);
  const auto points = svg.Select("//s:g[@class='point']/s:title");
  ASSERT_EQ(points.size(), 90u);
  for (const XmlNode& point : points) {
    // "hour 1, phase pre, gender M, treatment control: 3.33333 (... to ...)"
    const size_t colon = point.text.find(": ");
    std::map<std::string, std::string> levels;
    std::stringstream where(point.text.substr(0, colon));
    for (std::string item; std::getline(where, item, ',');) {
      if (item.starts_with(' ')) item.erase(0, 1);
      levels[item.substr(0, item.find(' '))] = item.substr(item.find(' ') + 1);
    }
    std::string key;
    for (const auto& [factor, level] : levels)
      key += (key.empty() ? "" : ";") + factor + "=" + level;
    ASSERT_TRUE(expected.contains(key)) << point.text;
    const double value = std::stod(point.text.substr(colon + 2));
    EXPECT_NEAR(value, expected[key], 5e-6 * std::fabs(expected[key])) << point.text;
  }
  // The page holds it inline with the other fourteen.
  const std::string page = ReadFile(dir / "o.html");
  EXPECT_NE(page.find("value: hour x phase x gender x treatment"), std::string::npos);
}

}  // namespace

}  // namespace anova
