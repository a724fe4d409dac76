// The F distribution's upper tail for fractional degrees of freedom, by the
// regularised incomplete beta function, in 80-bit extended precision. Every
// p value of the engine (plain and Greenhouse-Geisser adjusted) comes from
// FTestProbability.
#ifndef ENGINE_F_DISTRIBUTION_H_
#define ENGINE_F_DISTRIBUTION_H_

#include "support/console.h"
#include "support/halting.h"

// ln Gamma(x) for x > 0: the six-term Lanczos series (constants as in
// Numerical Recipes' gammln), about 1E-10 relative accuracy.
long double LogGamma(long double x);

// The regularised incomplete beta function I_x(p, q) for p, q > 0 and
// 0 <= x <= 1, by the series method of Bosten and Battiste (an infinite
// series in y and a finite sum over q, rescaled to avoid underflow). The
// infinite series stops at the relative tolerance 1E-6 (EPS); the finite sum
// runs until its geometric remainder is below extended precision. A p value
// is thus good to about 1E-6 of the series' part, absolutely far finer than
// the three decimals the report prints. The result is not clipped to
// [0, 1]. Shapes above 16383.5 (degrees of freedom above 32767, which only
// big studies reach) are evaluated by the continued fraction instead, whose
// cost does not grow with the df. Illegal arguments (NaN and infinite shapes
// among them) throw the BetaI halting Fatal (status 1).
long double BetaI(long double p, long double q, long double x);

class FDistribution {
 public:
  FDistribution(ProblemState& problems, Console& console)
      : problems_(problems), console_(console) {}

  // Both degrees of freedom must be above 0; otherwise the problem is
  // reported (code 4) and the object stays invalid.
  void SetParameters(long double df_numer, long double df_denom);
  bool valid() const { return valid_; }

  // P(F <= x) = 1 - I_{d/(d + n x)}(d/2, n/2), x >= 0.
  long double CDF(long double x) const;

 private:
  ProblemState& problems_;
  Console& console_;
  long double df_numer_ = 1;
  long double df_denom_ = 1;
  bool valid_ = false;
};

// The upper tail used by the ANOVA: parameters (df1, df2), then 1 - CDF(F),
// so tails below the resolution of extended precision come out as exactly
// 0; the result is kept within [0, 1]. Returns 1 when the degrees of
// freedom are not positive; an F or degrees of freedom that are NaN meet
// BetaI's refusal (the summary refuses non-finite results before this).
double FTestProbability(FDistribution& distribution, double f, long double df1, long double df2);

#endif  // ENGINE_F_DISTRIBUTION_H_
