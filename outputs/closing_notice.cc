// Banner and terms-of-use notice of the engine.
#include "outputs/closing_notice.h"

#include <string>

#include "outputs/output_kinds.h"

namespace anova {

// The names are gathered from `written` in one pass before anything is printed, because the
// banner's wording depends on which kinds were found. The order of the files therefore does not
// matter, except that of two files of one kind the later is named.
void ShowClosingNotice(Console& console, std::span<const NamedFile> written, bool unequal) {
  std::string report_file;
  std::string backup_file;
  std::string results_file;
  std::string page_file;
  size_t plot_files = 0;
  for (const NamedFile& file : written) {
    if (file.kind == output_kind::kReport) report_file = file.name;
    if (file.kind == output_kind::kBackup) backup_file = file.name;
    if (file.kind == output_kind::kResults) results_file = file.name;
    if (file.kind == output_kind::kPage) page_file = file.name;
    if (file.kind == output_kind::kPlot) ++plot_files;
  }
  console.SetColour(ConsoleColour::kLightCyan);
  console.Out("anvel 1.0 -- analysis of variance for between- and within-subjects designs");
  // What the run did, not what the program can do: a CSV study's groups
  // choose the analysis without being asked.
  console.Out(unequal ? "  unequal groups: the exact analysis (type 3 sums of squares)"
                      : "  equal groups: the ordinary analysis");
  if (results_file.empty()) {
    console.Out("  report " + report_file + " and backup " + backup_file + " written");
  } else {
    console.Out("  report " + report_file + ", backup " + backup_file + " and results " +
                results_file + " written");
  }
  // Plots are mentioned only along with a page, and then even when there are none: a page without
  // plots gives "0 plot file(s)".
  if (!page_file.empty()) {
    console.Out("  page " + page_file + " and " + std::to_string(plot_files) +
                " plot file(s) (.svg) written");
  }
  // The colour goes back to the default before the terms of use, which would otherwise be light
  // cyan too. The blank line that follows ends the banner; the test cuts the output there, so no
  // blank line may come earlier.
  console.SetColour(ConsoleColour::kDefault);
  console.Out("");
  console.Out("This program is offered for research and teaching, free of charge and");
  console.Out("without warranty of any kind.");
  console.Out("");
  console.Out("Check the notes at the head of the report: they name the data and log");
  console.Out("files that the analysis was computed from.");
  console.Out("");
  console.Out("Please cite the program in work that uses its results, and report any");
  console.Out("result that looks wrong together with the data and log files that");
  console.Out("produced it.");
  console.Out("");
}

}  // namespace anova
