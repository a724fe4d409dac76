// Everything one analysis found, as every output reads it: the design with
// its sources, the result arrays (statistics/analysis_results.h: per DV and
// source the table, the tests beyond it, effect sizes, proportions of
// variance, contrast errors; the group sizes), the marginal and cell means
// with the scores behind each, how the groups were analysed, the levels'
// names and the follow-up tests asked for. The statistics fill it once; the writers of the report,
// the backup, the CSV files, the plots and the page only format it.
#ifndef STATISTICS_STUDY_RESULTS_H_
#define STATISTICS_STUDY_RESULTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "statistics/analysis_results.h"
#include "statistics/comparisons.h"
#include "statistics/marginal_means.h"

namespace anova {

// How the groups' subjects were analysed.
enum class GroupsMode {
  kEqual,            // every group of one size
  kExactUnequal,     // groups of unequal size, the exact (type 3) analysis
  kUnweightedMeans,  // groups of unequal size, by the means of the groups
};

// Which 95 % interval the plots draw around a mean (and the means file
// gives): from the source's own error term (Loftus and Masson), Cousineau's
// normalized intervals with Morey's correction, or each mean's own
// standard error over subjects.
enum class IntervalKind { kSource, kWithin, kBetween };

struct StudyResults {
  const AnalysedDesign& design;
  const SourceCatalogue& sources;
  const AnalysisResults& results;
  const MarginalMeans& means;
  GroupsMode Mode = GroupsMode::kEqual;
  // The levels' names of factor i at [i] (1..NFactors), when the input
  // names them (a CSV study); else empty.
  std::vector<std::vector<std::string>> LevelNames = {};

  // How the outputs order a source's factors: anvel's from the lowest
  // numbered (its last-listed within-subjects factor), trisk's as the log
  // file lists them, between-subjects factors first. Each program's files
  // have always named sources its way, and both orders stay.
  bool FactorsAsListed = false;
  // The statistics beyond the table ("+T") are shown: the page then holds
  // the sphericity and effect-size tables beside the report's.
  bool FurtherTables = false;
  IntervalKind Intervals = IntervalKind::kSource;
  // The follow-up tests asked for ("+C", "--compare"); no items: none.
  ComparisonRequest Compare = {};

  // Groups of unequal size, in either analysis.
  bool Unequal() const { return Mode != GroupsMode::kEqual; }
  // The subjects in each group when every group holds as many, else 0.
  // The engine's exact analysis of unequal groups gives 0 even for groups
  // that happen to be of one size; the unweighted means of groups of one
  // size give that size.
  int64_t CommonGroupSize() const;
  // The F and p of source s for DV d that the page and the plots' captions
  // show: for the engine's analyses the ratio itself (not clamped) and its
  // p; for trisk's unweighted means, as they always have, its table's F
  // (1000 for a positive mean square over a zero error mean square) and p.
  double ShownF(int32_t d, int32_t s) const;
  double ShownP(int32_t d, int32_t s) const;
  // Source s's factors in the order the outputs name them.
  std::vector<int32_t> NamedFactors(int32_t s) const;
  // Source s's name in full in that order ("Mean" for the grand mean).
  std::string SourceName(int32_t s) const;
  // The name of factor f's level (from 1) where the input names the
  // factor's levels (names for another count of levels are another
  // factor's), else its number.
  std::string LevelName(int32_t f, int32_t level) const;
};

}  // namespace anova

#endif  // STATISTICS_STUDY_RESULTS_H_
