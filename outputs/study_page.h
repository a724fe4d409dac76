// One self-contained HTML page per study: its notes, its tables and its
// plots (inline SVG), in that order. No scripts and no external files, so
// that it opens and prints the same in any browser, offline.
#ifndef OUTPUTS_STUDY_PAGE_H_
#define OUTPUTS_STUDY_PAGE_H_

#include <string>
#include <string_view>
#include <vector>

namespace anova {

struct PageTable {
  std::string caption;
  std::vector<std::string> header;
  // Cells as shown; columns after the first are numbers, set right.
  std::vector<std::vector<std::string>> rows;
  // Rows that start a new block (an error term under its sources) get a
  // line above them.
  std::vector<bool> rule_above = {};
  // Lines shown under the table, one per line (the APA lines under an
  // ANOVA table).
  std::vector<std::string> lines_below = {};
};

struct PageFigure {
  std::string heading;
  // A whole <svg> element (outputs/profile_plot.h), kept by the caller
  // while the page is made, so that a study's plots are not held twice.
  std::string_view svg;
};

struct StudyPage {
  std::string title;               // the study's name (StudyName), for the tab and the heading
  std::vector<std::string> notes;  // shown as they are, one per line
  std::string tables_heading;
  std::vector<PageTable> tables;
  std::string figures_heading;
  std::vector<PageFigure> figures;
  std::string footer;  // a line at the end: which program wrote the page
  // A list of contents after the heading, linking every table and figure
  // (each then given an id: "table-N", "figure-N", from 1), for a page of
  // many figures.
  bool contents = false;
};

// The page; every text but the SVGs is escaped (outputs/markup_text.h).
std::string StudyPageHtml(const StudyPage& page);

// The study's name, which titles its page: the last component of the
// output name (after the last "/" or "\"), without the lone dot that
// "study." ends in. The page itself is the output name with ".html", and
// the output name is by default the log file's or the CSV file's, so the
// title is the name the user chose or the study's file's without its
// folder and extension; the files read are named in the page's notes.
std::string StudyName(std::string_view out_files_name);

}  // namespace anova

#endif  // OUTPUTS_STUDY_PAGE_H_
