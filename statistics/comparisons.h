// The follow-up tests of "+C" and "--compare": pairwise comparisons of a
// factor's levels and simple effects (the F test of a factor at each level
// of others), each mean an unweighted average of cell means as in the
// report's tables of means. Every variance comes from numbers the summary
// keeps at a cost independent of the subjects: the cell means, the groups'
// sizes, the within-groups covariance of the conditions
// (DVResults::Covariance) and the error terms' mean squares.
//
// A contrast of the cell means is a product over the factors: the compared
// factor's two levels (+1, -1), a conditioning factor's level, and an even
// average over each other factor's levels. Its estimate is the sum over
// the cells; with w its weights over the groups and c over the conditions,
// its variance is sum_g w_g^2 / n_g times
// - "multivariate" error: c' S c, S the within-groups covariance, on
//   subjects - groups df (for one group, a paired t test);
// - "pooled" error: sum over the error terms E of MSe_E |P_E c|^2, P_E the
//   projection onto E's within-subjects contrasts: the error of the
//   univariate model, on Satterthwaite's df where it draws on several
//   terms.
#ifndef STATISTICS_COMPARISONS_H_
#define STATISTICS_COMPARISONS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "formats/comparisons_format.h"

namespace anova {

struct StudyResults;

enum class ComparisonError { kMultivariate, kPooled };
enum class PAdjustment { kHolm, kBonferroni, kSidak, kTukey, kNone };

// The words of the command line and the files: "multivariate", "pooled";
// "holm", "bonferroni", "sidak", "tukey", "none".
std::string_view ErrorName(ComparisonError error);
std::string_view AdjustmentName(PAdjustment adjust);

// The levels of `factor` (a design factor number) compared pairwise, at
// every combination of the levels of the factors `by` (the first varying
// fastest); with no `by`, averaged over every other factor.
struct ComparisonSet {
  int32_t factor = 0;
  std::vector<int32_t> by;
};

struct ComparisonRequest {
  std::vector<ComparisonSet> sets;  // none: no follow-up tests
  ComparisonError error = ComparisonError::kMultivariate;
  PAdjustment adjust = PAdjustment::kHolm;
  // The simple effects of every item with a `by` (its factor at each of
  // their level combinations).
  bool simple = false;
};

// What "+C" compares: each factor's levels, then for each two-factor
// source A x B the levels of A at each level of B and of B at each of A,
// in the order of the sources.
std::vector<ComparisonSet> EveryFollowUp(const AnalysedDesign& design,
                                         const SourceCatalogue& sources);

// u' S v for S a p x p matrix stored row by row (as DVResults::Covariance)
// and u, v of p entries, summed in extended precision.
double CovarianceForm(const std::vector<double>& s, const std::vector<double>& u,
                      const std::vector<double>& v);

struct FollowUpTests {
  std::vector<ComparisonRow> comparisons;  // a family's rows together
  std::vector<SimpleEffectRow> simple;
};

// The tests of study.Compare, DV by DV, item by item; within an item, level
// combination by combination, and the pairs (1, 2), (1, 3), ... (2, 3) ...
// The results must hold the covariance (SummaryModes::covariance).
FollowUpTests MakeFollowUpTests(const StudyResults& study);

// The family's p values adjusted: Holm's step-down, Bonferroni's and
// Sidak's for `p`; Tukey's from the studentized range of `means` levels at
// each comparison's df, of its |t| times sqrt 2 (for two levels, p itself,
// which that range gives exactly); NaN ones stay NaN and do not count.
std::vector<double> AdjustedP(PAdjustment adjust, const std::vector<double>& p,
                              const std::vector<double>& t, const std::vector<double>& df,
                              int32_t means);

}  // namespace anova

#endif  // STATISTICS_COMPARISONS_H_
