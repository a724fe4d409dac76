// The F distribution's upper tail for fractional degrees of freedom, as the
// engine asks for it: every p value of the engine (plain and
// Greenhouse-Geisser adjusted) comes from FTestProbability. The tail itself
// is statistics/f_tail's FUpperTailExtended (Boost.Math's incomplete beta in
// 80-bit extended precision, within 1E-12 relative for df up to 1E7 and
// tails down to 1E-300); this file adds the engine's checks and messages.
#ifndef STATISTICS_F_DISTRIBUTION_H_
#define STATISTICS_F_DISTRIBUTION_H_

#include "base/console.h"
#include "base/halting.h"

namespace anova {

class FDistribution {
 public:
  FDistribution(ProblemState& problems, Console& console)
      : problems_(problems), console_(console) {}

  // Both degrees of freedom must be above 0; otherwise the problem is
  // reported (code 4) and the object stays invalid.
  void SetParameters(long double df_numer, long double df_denom);
  bool valid() const { return valid_; }

  // P(F > x) for x >= 0 (1 at x = 0, 0 at x = +infinity), within [0, 1].
  // The tail is the incomplete beta I_z(df_denom/2, df_numer/2) at
  // z = df_denom / (x df_numer + df_denom); when z lies outside [0, 1] (a
  // negative x), or anything is NaN, or a shape is not positive or not
  // finite (SetParameters let it through, or was not asked), it throws the
  // incomplete beta's halting Fatal (status 1), naming both shapes and z.
  long double UpperTail(long double x) const;

 private:
  ProblemState& problems_;
  Console& console_;
  long double df_numer_ = 1;
  long double df_denom_ = 1;
  bool valid_ = false;
};

// The upper tail used by the ANOVA: parameters (df1, df2), then UpperTail(F).
// A tail below the double range comes out as exactly 0. Returns 1 when the
// degrees of freedom are not positive; an F or degrees of freedom that are
// NaN meet UpperTail's refusal (the summary refuses non-finite results
// before this).
double FTestProbability(FDistribution& distribution, double f, long double df1, long double df2);

}  // namespace anova

#endif  // STATISTICS_F_DISTRIBUTION_H_
