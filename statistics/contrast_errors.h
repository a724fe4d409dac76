// Standard errors of contrasts between a source's marginal means, with
// Scheffe confidence half-widths at alpha 0.05, unpooled (the source's own
// error term) and pooled with the error terms of the source's
// within-subjects parts. For equal groups only: with groups of unequal size
// each contrast has its own standard error.
#ifndef STATISTICS_CONTRAST_ERRORS_H_
#define STATISTICS_CONTRAST_ERRORS_H_

#include "design/analysed_design.h"
#include "design/sources.h"
#include "statistics/analysis_results.h"
#include "statistics/marginal_means.h"

namespace anova {

// Fills every DV's Contrasts from its mean squares, the degrees of freedom
// and the scores behind each of a source's means.
void AddContrastErrors(const AnalysedDesign& design, const SourceCatalogue& sources,
                       const MarginalMeans& means, AnalysisResults& results);

}  // namespace anova

#endif  // STATISTICS_CONTRAST_ERRORS_H_
