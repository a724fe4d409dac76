// The ANOVA summary: from the sums of the subject pass to the tests, in
// named steps that each fill their own result arrays once: the cell means
// (with the pooled covariance matrices and the raw sums of the sources), the
// sums of squares by inclusion-exclusion, the degrees of freedom, the mean
// squares, the F ratios, and per source the p value and the
// Greenhouse-Geisser epsilon and adjusted p value; when asked for, the
// sphericity tests, multivariate tests and effect sizes after them.
#ifndef STATISTICS_SUMMARY_H_
#define STATISTICS_SUMMARY_H_

#include "base/console.h"
#include "design/analysed_design.h"
#include "design/sources.h"
#include "pass/contrast_sums.h"
#include "pass/subject_sums.h"
#include "statistics/analysis_results.h"

namespace anova {

struct SummaryModes {
  bool driver_mode = false;  // silences the negative-sums report and epsilon warnings
  bool jkn_mode = false;     // error-term mean squares scaled by (NPerGroup - 1)^2
  bool further = false;      // the statistics beyond the table (DVResults::Further)
  bool unequal = false;      // groups of unequal size: type 3 sums (statistics/unequal_sums.h)
  // The factors measured rather than manipulated, for the generalized eta
  // squared: factor i when bit i-1 is set (as Source::bits).
  int32_t observed_factors = 0;
  // With further: only the F tests, the Greenhouse-Geisser and Huynh-Feldt
  // epsilons and partial eta squared, which a run over many features
  // writes; the rest of DVResults::Further stays NaN.
  bool tests_only = false;
  bool covariance = false;  // the within-groups covariance (DVResults::Covariance)
};

// Fills results (made by Allocate) from the pass's sums, which it uses up:
// their cross-products are pooled into covariance matrices in place.
void Summarize(const AnalysedDesign& design, const SourceCatalogue& sources, SubjectSums sums,
               SummaryModes modes, Console& console, AnalysisResults& results);

// F of an effect whose mean square is effect_ms over its error term's
// error_ms: 1E-5 for a non-positive numerator, 10000 for a zero error mean
// square, and ratios beyond 1E4 either way clamped so that the report's
// column stays readable.
double ClampedFRatio(double effect_ms, double error_ms);

// From the plain cell means[1..NCells] (cell sums over NPerGroup):
// raw[1..NExptlSources], each source's sum of squared marginal means of the
// means centred on the grand mean (the Mean source: the grand mean's square
// times the cells) times NPerGroup. centred is scratch for NCells + 1
// values; summer is made over all the factors. Exposed for tests.
void RawSourceSums(const AnalysedDesign& design, int32_t n_per_group, const double* means,
                   ContrastSummer& summer, double* centred, double* raw);

}  // namespace anova

#endif  // STATISTICS_SUMMARY_H_
