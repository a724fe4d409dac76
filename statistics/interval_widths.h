// The 95 % intervals that the profile plots draw around marginal means,
// from the source's own error term: Loftus and Masson's intervals for
// within-subjects designs, the pooled variance within the groups for
// between-subjects ones. Both programs' plots take their numbers here.
#ifndef STATISTICS_INTERVAL_WIDTHS_H_
#define STATISTICS_INTERVAL_WIDTHS_H_

#include <cstdint>
#include <vector>

namespace anova {

// t(0.975, dfe), the two-sided 95 % point of Student's t, as the square
// root of the F(1, dfe) point (statistics/f_tail.h); NaN for dfe below 1.
double IntervalT(int32_t dfe);

// Each mean's half-width t(0.975, dfe) * sqrt(MSe / n), n its entry of
// `scores`. A NaN (no error df) draws no bar.
std::vector<double> IntervalHalfWidths(int32_t dfe, double ms_error,
                                       const std::vector<double>& scores);

}  // namespace anova

#endif  // STATISTICS_INTERVAL_WIDTHS_H_
