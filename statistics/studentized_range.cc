// The studentized range's tail from the R math library. Its header defines
// macros of its own, so only this file includes it.
#include "statistics/studentized_range.h"

#include <cmath>
#include <limits>

#define MATHLIB_STANDALONE
#include <Rmath.h>

namespace anova {

double StudentizedRangeUpperTail(double q, int32_t means, double df) {
  if (std::isnan(q) || !(df > 0) || !std::isfinite(df) || means < 2) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (q <= 0) return 1;
  if (std::isinf(q)) return 0;
  return ptukey(q, 1, means, df, /*lower_tail=*/0, /*log_p=*/0);
}

}  // namespace anova
