#include "outputs/study_page.h"

#include <gtest/gtest.h>

#include "outputs/profile_plot.h"
#include "testing/xml_document.h"

namespace anova {

namespace {

// A plot of two means of Cue.
std::string CueSvg() {
  ProfilePlot plot;
  plot.title = "RT: Cue";
  plot.factors = {{"Cue", {"1", "2"}}};
  plot.means = {1, 2};
  plot.half_widths = {0.1, 0.1};
  return ProfilePlotSvg(plot);
}

TEST(StudyPage, NotesTablesAndPlotsInOrderInOneWellFormedPage) {
  StudyPage page;
  page.title = "study <1>";
  page.notes = {"**NOTES", "* a & b"};
  page.tables_heading = "ANOVA tables";
  page.tables = {
      PageTable{"ANOVA for RT", {"Source", "df"}, {{"Mean", "1"}, {"Cue", "1"}}, {false, true}}};
  page.figures_heading = "Means";
  const std::string svg = CueSvg();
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

// Lines under a table (the APA lines) stand in a list after it; a page of
// many figures lists its tables and figures first, each link to an id that
// one of them has, and a page without contents gives them no ids.
TEST(StudyPage, LinesUnderATableAndTheContentsOfALongPage) {
  const std::string svg = CueSvg();
  StudyPage page;
  page.title = "s";
  page.tables_heading = "ANOVA tables";
  page.tables = {PageTable{"ANOVA for RT",
                           {"Source", "df"},
                           {{"Cue", "1"}},
                           {false},
                           {"Cue: F(1, 14) = 27.37, p < .001", "a < b & c"}},
                 PageTable{"Means for RT: Cue", {"Cue", "Mean"}, {{"1", "2.5"}}}};
  page.figures_heading = "Means";
  page.figures = {PageFigure{"RT: Cue", svg}, PageFigure{"RT: Cue & more", svg}};
  for (const bool contents : {false, true}) {
    page.contents = contents;
    const std::string html = StudyPageHtml(page);
    const XmlDocument doc(html);
    ASSERT_EQ(doc.error(), "");
    std::vector<std::string> lines;
    for (const XmlNode& node : doc.Select("//h:table[1]/following-sibling::*[1]/h:li")) {
      lines.push_back(node.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Cue: F(1, 14) = 27.37, p < .001", "a < b & c"}));
    EXPECT_TRUE(doc.Select("//h:table[2]/following-sibling::*[1][self::h:ul]").empty());
    if (!contents) {
      EXPECT_TRUE(doc.Select("//h:nav").empty());
      EXPECT_TRUE(doc.Select("//*[@id]").empty());
      continue;
    }
    std::vector<std::string> targets, names;
    for (const XmlNode& link : doc.Select("//h:nav//h:a/@href")) targets.push_back(link.text);
    for (const XmlNode& link : doc.Select("//h:nav//h:a")) names.push_back(link.text);
    EXPECT_EQ(targets,
              (std::vector<std::string>{"#table-1", "#table-2", "#figure-1", "#figure-2"}));
    EXPECT_EQ(names, (std::vector<std::string>{"ANOVA for RT", "Means for RT: Cue", "RT: Cue",
                                               "RT: Cue & more"}));
    EXPECT_EQ(doc.Select("//h:table[@id='table-2']/h:caption")[0].text, "Means for RT: Cue");
    EXPECT_EQ(doc.Select("//h:figure[@id='figure-2']/@aria-label")[0].text, "RT: Cue & more");
    // Still nothing fetched.
    EXPECT_EQ(html.find("src="), std::string::npos);
  }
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
