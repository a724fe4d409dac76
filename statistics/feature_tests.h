// The p values of a run over many features ("--features"), spread over
// threads. The summary with tests_only leaves them to this stage: per DV
// and source whose F ratio is a number, the p of F on its df, with the
// Greenhouse-Geisser epsilon where the source has one, and with min(the
// Huynh-Feldt epsilon, 1). A ratio of 0 / 0 has its p values from the
// summary already. Each DV's p values are computed from its own numbers
// alone, so they are the same for any number of threads.
#ifndef STATISTICS_FEATURE_TESTS_H_
#define STATISTICS_FEATURE_TESTS_H_

#include "design/analysed_design.h"
#include "design/sources.h"
#include "statistics/analysis_results.h"

namespace anova {

void FeatureTests(const AnalysedDesign& design, const SourceCatalogue& sources,
                  AnalysisResults& results, int threads);

}  // namespace anova

#endif  // STATISTICS_FEATURE_TESTS_H_
