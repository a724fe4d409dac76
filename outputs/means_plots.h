// Profile plots of the marginal means ("+P"): for each DV and each source
// of one to four factors (trisk's: three), the source's means with 95 %
// intervals from the source's own error term. The page shows them
// (outputs/page_contents.h).
#ifndef OUTPUTS_MEANS_PLOTS_H_
#define OUTPUTS_MEANS_PLOTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "outputs/profile_plot.h"
#include "statistics/study_results.h"

namespace anova {

struct MeansPlot {
  int32_t dv = 0;
  int32_t source = 0;
  // OutFilesName.DV.SOURCE.svg: the DV's and the source's names with every
  // character but letters, digits, '-' and '_' made '_' (a name never
  // reaches another directory), each cut to 40 characters, the factors
  // joined by "_x_"; a name that two plots would share, in any letter case,
  // gets "-2", "-3" and so on.
  std::string file_name;
  ProfilePlot plot;
  std::string svg;  // the plot drawn once, for its file and the page
};

// The plots' file names in the order of MakeMeansPlots, from the design
// alone, so that a run can check them before it reads its data.
std::vector<std::string> MeansPlotFileNames(const StudyResults& study,
                                            const std::string& out_files_name);

// The plots in the report's order: DV by DV, sources as the ANOVA table
// lists them, each source's factors in the order the outputs name them
// (the first on the x axis). Each interval is mean +- t(0.975, dfe) *
// sqrt(MSe / n), MSe the source's error term's mean square and n the
// subject scores behind the mean (MarginalMeans::ScoresBehind), as Loftus
// and Masson's intervals for within-subjects designs; the caption says so
// with its numbers.
std::vector<MeansPlot> MakeMeansPlots(const StudyResults& study, const std::string& out_files_name);

// The DV's transformation as a formula ("ln x", "x - 3"), empty without one.
std::string TransformationText(const AnalysedDesign& design, int32_t dv);

}  // namespace anova

#endif  // OUTPUTS_MEANS_PLOTS_H_
