// The upper tail of the F distribution and its inverse, the critical F:
// every p value of both programs (plain, Greenhouse-Geisser adjusted with
// fractional degrees of freedom, and the driver's final table) and the
// critical values of the contrast table; the chi-square tail of the
// sphericity test and the noncentral F behind the effect sizes' confidence
// intervals. The only user of Boost.Math.
#ifndef STATISTICS_F_TAIL_H_
#define STATISTICS_F_TAIL_H_

#include <cstdint>

namespace anova {

// P(F(df1, df2) > x) for real df1, df2 > 0, in 80-bit extended precision:
// Boost.Math's F distribution, that is the regularised incomplete beta
// I_z(df2/2, df1/2) with z = df2 / (df2 + df1 x), or, when df1 x <= df2,
// the complement 1 - I_{1-z}(df1/2, df2/2) evaluated as such (no digits
// lost to the subtraction), by Boost's ibeta and ibetac (after DiDonato and
// Morris, ACM TOMS algorithm 708, 1992). Against 40-digit values it is
// within 3E-13 relative for df from 1 to 1E7 and tails from 1E-300 to 1
// (testdata/f_tail). The result lies in [0, 1]: 1 for x <= 0, 0 for
// x = +infinity. NaN when x is NaN or a df is not finite or not above 0.
// Never throws and leaves errno alone.
long double FUpperTailExtended(long double x, long double df1, long double df2);

// P(F(m, n) > x) for whole-number degrees of freedom, as a double. Returns 1
// when x <= 0 or when m or n is below 1; NaN when x is NaN.
double FUpperTail(double x, int32_t m, int32_t n);

// The x with FUpperTail(x, df1, df2) = alpha, to within 1E-12 relative
// (bracketed and solved on the log of the tail, started from Boost's
// inverse incomplete beta). 0 when alpha is 0 or less, or 1 or more, or
// NaN; NaN when df1 or df2 is below 1; 0 or +infinity when the root lies
// below the smallest normal double or beyond the largest. Never throws and
// leaves errno alone.
double CriticalF(int32_t df1, int32_t df2, double alpha);

// P(chi-square(df) > x) for real df > 0, from Boost's incomplete gamma: 1
// for x <= 0, 0 for x = +infinity, NaN when x is NaN or df is not finite or
// not above 0. Never throws and leaves errno alone.
double ChiSquareUpperTail(double x, double df);

// P(|T| > |t|) for Student's T with real df > 0, as FUpperTailExtended of
// t^2 on 1 and df: 1 for t = 0, 0 for an infinite t, NaN when t is NaN or
// df is not finite or not above 0.
double StudentTTwoSided(double t, double df);

// The t with P(T <= t) = probability for Student's T with real df > 0,
// Boost.Math's quantile (its inverse incomplete beta): about 1E-15
// relative. NaN when df is not finite or not above 0, or probability is
// outside (0, 1). Never throws and leaves errno alone.
double StudentTQuantile(double probability, double df);

// The noncentrality lambda at which P(F'(df1, df2, lambda) <= f) = level,
// the noncentral F of Boost.Math (its noncentral beta), solved by TOMS
// algorithm 748 to about 1E-14 relative. 0 when even lambda = 0 gives a
// probability at or below `level`; NaN when no lambda up to 4E9 (the most
// Boost's series can count) brings it down to `level` (an F of that order
// times df1), and when an argument is NaN, f is not finite or a df is not
// above 0. The probability falls as lambda grows, so level
// 0.95 gives the lower and 0.05 the upper end of a 90 % interval. Never
// throws and leaves errno alone.
double NoncentralityForLevel(double f, double df1, double df2, double level);

}  // namespace anova

#endif  // STATISTICS_F_TAIL_H_
