// The upper tail of the studentized range, for Tukey's adjustment of
// pairwise comparisons: the standalone R math library's ptukey (Debian's
// r-mathlib, linked statically), the algorithm of Copenhaver and Holland
// (1988), to about 1E-8 relative.
#ifndef STATISTICS_STUDENTIZED_RANGE_H_
#define STATISTICS_STUDENTIZED_RANGE_H_

#include <cstdint>

namespace anova {

// P(Q > q) for the range of `means` (2 or more) means studentized on df
// degrees of freedom (real, above 0): 1 for q <= 0, 0 for q = +infinity,
// NaN when q is NaN or df is not finite or not above 0.
double StudentizedRangeUpperTail(double q, int32_t means, double df);

}  // namespace anova

#endif  // STATISTICS_STUDENTIZED_RANGE_H_
