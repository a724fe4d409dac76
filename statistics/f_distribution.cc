// The engine's F tests: degrees of freedom checked and reported, arguments
// without a tail refused, the tail from statistics/f_tail.
#include "statistics/f_distribution.h"

#include <cmath>

#include "base/fatal.h"
#include "base/number_format.h"
#include "statistics/f_tail.h"

namespace anova {

namespace {

constexpr int kNonPositiveDfProblem = 4;

}  // namespace

void FDistribution::SetParameters(long double df_numer, long double df_denom) {
  valid_ = false;
  df_numer_ = df_numer;
  df_denom_ = df_denom;
  if (df_numer <= 0 || df_denom <= 0) {
    ReportProblem(problems_, console_, kNonPositiveDfProblem,
                  "Non-positive degrees of freedom in F distribution: " +
                      FixedField(static_cast<double>(df_numer), 10, 2) + " " +
                      FixedField(static_cast<double>(df_denom), 10, 2));
    return;
  }
  valid_ = true;
}

long double FDistribution::UpperTail(long double x) const {
  // The tail is the incomplete beta I_z(p, q) with the shapes and the z
  // below, and the refusal, a fixed text of the program, names them. Asked
  // as the legal ranges, so that NaN (which fails every comparison) is
  // refused too; an infinite shape has no tail here either.
  const long double p = df_denom_ / 2;
  const long double q = df_numer_ / 2;
  const long double z = df_denom_ / (x * df_numer_ + df_denom_);
  if (!(z >= 0 && z <= 1 && p > 0 && q > 0 && std::isfinite(p) && std::isfinite(q))) {
    throw ConsoleFatal(
        {"WARNING: Illegal parameters in call to BetaI.",
         "The values of P & Q must be positive.  They are " + ExpForm(p) + " & " + ExpForm(q),
         "The value  of X must be between 0 and 1. It is " + ExpForm(z)});
  }
  return FUpperTailExtended(x, df_numer_, df_denom_);
}

double FTestProbability(FDistribution& distribution, double f, long double df1, long double df2) {
  distribution.SetParameters(df1, df2);
  if (!distribution.valid()) return 1;
  return static_cast<double>(distribution.UpperTail(f));
}

}  // namespace anova
