// Everything one analysis found, as every output reads it: the design with
// its sources, the result arrays (statistics/analysis_results.h: per DV and
// source the table, the tests beyond it, effect sizes, proportions of
// variance, contrast errors; the group sizes), the marginal and cell means
// with the scores behind each, how the groups were analysed and the levels'
// names. The statistics fill it once; the writers of the report, the
// backup, the CSV files, the plots and the page only format it.
#ifndef STATISTICS_STUDY_RESULTS_H_
#define STATISTICS_STUDY_RESULTS_H_

#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "statistics/analysis_results.h"
#include "statistics/marginal_means.h"

namespace anova {

// How the groups' subjects were analysed.
enum class GroupsMode {
  kEqual,            // every group of one size
  kExactUnequal,     // groups of unequal size, the exact (type 3) analysis
  kUnweightedMeans,  // groups of unequal size, by the means of the groups
};

struct StudyResults {
  const AnalysedDesign& design;
  const SourceCatalogue& sources;
  const AnalysisResults& results;
  const MarginalMeans& means;
  GroupsMode Mode = GroupsMode::kEqual;
  // The levels' names of factor i at [i] (1..NFactors), when the input
  // names them (a CSV study); else empty.
  std::vector<std::vector<std::string>> LevelNames = {};

  // Groups of unequal size, in either analysis.
  bool Unequal() const { return Mode != GroupsMode::kEqual; }
};

}  // namespace anova

#endif  // STATISTICS_STUDY_RESULTS_H_
