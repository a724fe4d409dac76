#include "outputs/study_page.h"

#include <gtest/gtest.h>

#include "outputs/profile_plot.h"
#include "testing/xml_document.h"

namespace anova {

namespace {

TEST(StudyPage, NotesTablesAndPlotsInOrderInOneWellFormedPage) {
  StudyPage page;
  page.title = "study <1>";
  page.notes = {"**NOTES", "* a & b"};
  page.tables_heading = "ANOVA tables";
  page.tables = {
      PageTable{"ANOVA for RT", {"Source", "df"}, {{"Mean", "1"}, {"Cue", "1"}}, {false, true}}};
  page.figures_heading = "Means";
  ProfilePlot plot;
  plot.title = "RT: Cue";
  plot.factors = {{"Cue", {"1", "2"}}};
  plot.means = {1, 2};
  plot.half_widths = {0.1, 0.1};
  const std::string svg = ProfilePlotSvg(plot);
  page.figures = {PageFigure{"RT: Cue", svg}};
  page.footer = "Written by anvel.";
  const std::string html = StudyPageHtml(page);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
  // Self-contained: nothing fetched, nothing run.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
  const XmlDocument doc(html);
  ASSERT_EQ(doc.error(), "");
  EXPECT_EQ(doc.Select("//h:title")[0].text, "study <1>");
  EXPECT_EQ(doc.Select("//h:pre")[0].text, "**NOTES\n* a & b\n");
  std::vector<std::string> headings;
  for (const XmlNode& node : doc.Select("//h:h2")) headings.push_back(node.text);
  EXPECT_EQ(headings, (std::vector<std::string>{"Notes", "ANOVA tables", "Means"}));
  EXPECT_EQ(doc.Select("//h:caption")[0].text, "ANOVA for RT");
  EXPECT_EQ(doc.Select("//h:tbody/h:tr").size(), 2u);
  EXPECT_EQ(doc.Select("//h:tbody/h:tr[@class='rule']/h:td")[0].text, "Cue");
  EXPECT_EQ(doc.Select("//h:figure/s:svg//s:g[@class='point']").size(), 2u);
}

// The page of "anvel --csv ../data/stroop.csv ..." was once titled
// "../data/stroop.csv", the path as typed.
TEST(StudyPage, TheTitleIsTheOutputNamesLastComponent) {
  const struct {
    const char* out_files_name;
    const char* title;
  } cases[] = {
      {"search", "search"},
      {"../data/stroop", "stroop"},
      {"/tmp/run 2/exp.v2", "exp.v2"},  // a CSV file's stem may hold a dot
      {"out\\study.", "study"},         // study.FPR, study..html
      {"s.", "s"},
      {".", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(StudyName(c.out_files_name), c.title) << c.out_files_name;
}

}  // namespace

}  // namespace anova
