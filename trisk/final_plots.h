// The driver's plots of the final means ("-plots"): for each DV and each
// source of one to three factors, the source's unweighted means with 95 %
// intervals from its error term in the final table; and the page that
// shows them beside the notes and the final ANOVA tables. Both are built
// from what the outputs stage draws (outputs/profile_plot.h,
// outputs/study_page.h), as the engine's "+P" builds its own.
#ifndef TRISK_FINAL_PLOTS_H_
#define TRISK_FINAL_PLOTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/study_design.h"
#include "outputs/profile_plot.h"
#include "outputs/study_page.h"
#include "trisk/final_results.h"
#include "trisk/real_matrix.h"

namespace anova {

struct FinalPlot {
  int32_t dv = 0;
  int32_t source = 0;
  std::string file_name;  // outputs/plot_file_names.h
  ProfilePlot plot;
  std::string svg;  // the plot drawn once, for its file and the page
};

// The plots' file names, DV by DV and source by source in the report's
// order, known from the design alone so that they can be checked before
// the first engine run.
std::vector<std::string> FinalPlotFileNames(const StudyDesign& study,
                                            const std::string& out_files_name);

// The plots of `results`. CellMeans holds the groups' cell means as
// PooledErrors has them (row (g - 1) * NWithinConditions + c), final
// group g of GroupSizes[g - 1] subjects. A source's mean is the plain mean of
// the k cell means it covers, added in cell order as the group-means run
// adds them for the report; its interval is mean +- t(0.975, dfe) *
// sqrt(MSe / n) with the source's line of the final table, and n = k^2 /
// sum(1 / n_c), the scores that a mean of the k cells weighs as (k times
// the group size for equal groups). The source's factors are named and
// ordered as the report names them, the first on the x axis; the levels
// are numbered.
std::vector<FinalPlot> MakeFinalPlots(const StudyDesign& study, const FinalResults& results,
                                      const RealMatrix& CellMeans,
                                      const std::vector<int32_t>& GroupSizes,
                                      const std::string& out_files_name);

// The page: the notes, the final ANOVA table of every DV, the plots.
StudyPage MakeFinalPage(const StudyDesign& study, const FinalResults& results,
                        const std::vector<std::string>& notes, const std::vector<FinalPlot>& plots,
                        const std::string& title);

}  // namespace anova

#endif  // TRISK_FINAL_PLOTS_H_
