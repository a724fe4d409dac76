// The ANOVA summary: from the accumulated sums to cell means, sums of
// squares by inclusion-exclusion, degrees of freedom, mean squares, F
// ratios, p values and Greenhouse-Geisser epsilons and adjusted p values of
// every source and DV.
#ifndef ENGINE_SUMMARY_H_
#define ENGINE_SUMMARY_H_

#include "design/analysed_design.h"
#include "engine/analysis_results.h"
#include "engine/subject_pass.h"
#include "support/console.h"

struct SummaryModes {
  bool driver_mode = false;  // silences the negative-sums report and epsilon warnings
  bool jkn_mode = false;     // error-term mean squares scaled by (NPerGroup - 1)^2
};

void Summarize(const AnalysedDesign& design, AnalysisResults& results,
               CrossProducts& cross_products, SummaryModes modes, Console& console);

// F of source s for DV d: the source's mean square over its error term's,
// 1E-5 for a non-positive numerator, 10000 for a zero error mean square, and
// ratios beyond 1E4 either way clamped so that the report's column stays
// readable.
double FRatio(const AnalysisResults& results, int32_t d, int32_t s);

// A part of the summary, exposed for tests.
void RawSourceSums(const AnalysedDesign& design, AnalysisResults& results);

#endif  // ENGINE_SUMMARY_H_
