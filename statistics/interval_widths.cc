// Half-widths of the plots' intervals from the critical F.
#include "statistics/interval_widths.h"

#include <cmath>

#include "statistics/f_tail.h"

namespace anova {

double IntervalT(int32_t dfe) { return std::sqrt(CriticalF(1, dfe, 0.05)); }

std::vector<double> IntervalHalfWidths(int32_t dfe, double ms_error,
                                       const std::vector<double>& scores) {
  const double t = IntervalT(dfe);
  std::vector<double> half_widths;
  half_widths.reserve(scores.size());
  for (double n : scores) half_widths.push_back(t * std::sqrt(ms_error / n));
  return half_widths;
}

}  // namespace anova
