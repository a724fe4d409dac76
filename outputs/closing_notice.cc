// Banner and terms-of-use notice of the engine.
#include "outputs/closing_notice.h"

#include <string>

namespace anova {

void ShowClosingNotice(Console& console, std::string_view report_file, std::string_view backup_file,
                       std::string_view results_file, bool unequal, std::string_view page_file,
                       size_t plot_files) {
  console.SetColour(ConsoleColour::kLightCyan);
  console.Out("anvel 1.0 -- analysis of variance for between- and within-subjects designs");
  console.Out(
      unequal ? "  unequal group sizes (type 3), several DVs, Greenhouse-Geisser adjusted p values"
              : "  equal group sizes, several DVs, Greenhouse-Geisser adjusted p values");
  if (results_file.empty()) {
    console.Out("  report " + std::string(report_file) + " and backup " + std::string(backup_file) +
                " written");
  } else {
    console.Out("  report " + std::string(report_file) + ", backup " + std::string(backup_file) +
                " and results " + std::string(results_file) + " written");
  }
  if (!page_file.empty()) {
    console.Out("  page " + std::string(page_file) + " and " + std::to_string(plot_files) +
                " plot file(s) (.svg) written");
  }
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
