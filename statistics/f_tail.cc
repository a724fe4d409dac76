// F tail and critical F by Boost.Math (header-only).
//
// Implementation details: every Boost call goes through the policy below,
// under which an error returns a value (NaN, infinity or the best estimate)
// instead of throwing or setting errno; the callers' checks keep such values
// out of the results. The inverse incomplete beta can still throw from its
// internal Newton iteration (Boost 1.74 raises "no root" there whatever the
// policy), so it is only a first guess inside a try block: the critical F
// is the root of ln P(F > e^t) - ln alpha in t = ln F, bracketed around that
// guess and solved by TOMS algorithm 748 (Alefeld, Potra and Shi, 1995).
// Working on logarithms keeps the root's relative accuracy for tails down
// to 1E-300 and F values far from 1.
#include "statistics/f_tail.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <cerrno>
#include <cmath>
#include <exception>
#include <limits>

namespace anova {

namespace {

namespace policies = boost::math::policies;
using QuietPolicy = policies::policy<policies::domain_error<policies::ignore_error>,
                                     policies::pole_error<policies::ignore_error>,
                                     policies::overflow_error<policies::ignore_error>,
                                     policies::underflow_error<policies::ignore_error>,
                                     policies::denorm_error<policies::ignore_error>,
                                     policies::evaluation_error<policies::ignore_error>,
                                     policies::rounding_error<policies::ignore_error>,
                                     policies::indeterminate_result_error<policies::ignore_error>>;
using FDist = boost::math::fisher_f_distribution<long double, QuietPolicy>;

constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// The search for the critical F stays within the positive normal doubles.
const long double kLowestLogF =
    std::log(static_cast<long double>(std::numeric_limits<double>::min()));
const long double kHighestLogF =
    std::log(static_cast<long double>(std::numeric_limits<double>::max()));
// The first bracket is the guess times e^(+-kFirstStep); each widening
// multiplies the step by kWidening, so a useless guess costs a few steps.
constexpr long double kFirstStep = 1E-3L;
constexpr long double kWidening = 4;
// ln F is solved to this absolute width, a relative 1E-15 of F, well above
// the spacing of extended precision at |ln F| <= 710 (8E-17).
constexpr long double kLogFWidth = 1E-15L;
constexpr std::uintmax_t kMaxSolverSteps = 200;
// Twice the largest int, less a margin: Boost's noncentral F takes no more.
constexpr double kLargestNoncentrality = 4E9;

// The policy keeps Boost from setting errno, but the C library's exp and pow
// below it set ERANGE when an intermediate term underflows (Boost's inverse
// incomplete beta does for F(1, 100) at 0.05); the caller's errno is kept.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

bool UsableDf(long double df) { return df > 0 && std::isfinite(df); }

// Boost's own quantile, ibetac_inv with the F transformation, when it
// returns a positive normal double; otherwise 1, the bracket then widens
// from there.
long double CriticalFGuess(long double df1, long double df2, long double alpha) {
  long double guess = 1;
  try {
    long double y = 0;  // 1 - the beta quantile, kept for its own precision
    const long double z = boost::math::ibetac_inv(df1 / 2, df2 / 2, alpha, &y, QuietPolicy());
    guess = df2 * z / (df1 * y);
  } catch (const std::exception&) {
    return 1;
  }
  if (!(guess >= std::exp(kLowestLogF) && guess <= std::exp(kHighestLogF))) return 1;
  return guess;
}

}  // namespace

long double FUpperTailExtended(long double x, long double df1, long double df2) {
  if (std::isnan(x) || !UsableDf(df1) || !UsableDf(df2)) return kNaN;
  if (x <= 0) return 1;
  if (std::isinf(x)) return 0;
  const KeepErrno keep_errno;
  const long double p = boost::math::cdf(boost::math::complement(FDist(df1, df2), x));
  return std::clamp(p, 0.0L, 1.0L);
}

double FUpperTail(double x, int32_t m, int32_t n) {
  if (x <= 0 || m < 1 || n < 1) return 1;
  return static_cast<double>(FUpperTailExtended(x, m, n));
}

double CriticalF(int32_t df1, int32_t df2, double alpha) {
  if (!(alpha > 0 && alpha < 1)) return 0;
  if (df1 < 1 || df2 < 1) return std::numeric_limits<double>::quiet_NaN();
  const KeepErrno keep_errno;
  const long double log_alpha = std::log(static_cast<long double>(alpha));
  // Decreasing in t; a tail that underflows extended precision counts as
  // its smallest value, so that the solver never meets -infinity.
  auto excess = [&](long double t) {
    const long double p = FUpperTailExtended(std::exp(t), df1, df2);
    return std::log(std::max(p, std::numeric_limits<long double>::denorm_min())) - log_alpha;
  };
  const long double t = std::log(CriticalFGuess(df1, df2, alpha));
  long double step = kFirstStep;
  long double lo = std::max(t - step, kLowestLogF);
  long double hi = std::min(t + step, kHighestLogF);
  long double excess_lo = excess(lo);
  long double excess_hi = excess(hi);
  while (excess_lo < 0) {  // the root lies below lo
    if (lo == kLowestLogF) return 0;
    hi = lo;
    excess_hi = excess_lo;
    step *= kWidening;
    lo = std::max(lo - step, kLowestLogF);
    excess_lo = excess(lo);
  }
  while (excess_hi > 0) {  // the root lies above hi
    if (hi == kHighestLogF) return std::numeric_limits<double>::infinity();
    lo = hi;
    excess_lo = excess_hi;
    step *= kWidening;
    hi = std::min(hi + step, kHighestLogF);
    excess_hi = excess(hi);
  }
  std::uintmax_t steps = kMaxSolverSteps;
  const auto root = boost::math::tools::toms748_solve(
      excess, lo, hi, excess_lo, excess_hi,
      [](long double a, long double b) { return std::fabs(b - a) <= kLogFWidth; }, steps,
      QuietPolicy());
  return static_cast<double>(std::exp((root.first + root.second) / 2));
}

double ChiSquareUpperTail(double x, double df) {
  if (std::isnan(x) || !UsableDf(df)) return std::numeric_limits<double>::quiet_NaN();
  if (x <= 0) return 1;
  if (std::isinf(x)) return 0;
  const KeepErrno keep_errno;
  const boost::math::chi_squared_distribution<double, QuietPolicy> chi_square(df);
  return std::clamp(boost::math::cdf(boost::math::complement(chi_square, x)), 0.0, 1.0);
}

double StudentTTwoSided(double t, double df) {
  if (std::isnan(t) || !UsableDf(df)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(t)) return 0;
  return static_cast<double>(
      FUpperTailExtended(static_cast<long double>(t) * t, 1, static_cast<long double>(df)));
}

double StudentTQuantile(double probability, double df) {
  if (!UsableDf(df) || !(probability > 0 && probability < 1)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const KeepErrno keep_errno;
  try {
    const boost::math::students_t_distribution<double, QuietPolicy> t(df);
    return boost::math::quantile(t, probability);
  } catch (const std::exception&) {
    return std::numeric_limits<double>::quiet_NaN();
  }
}

double NoncentralityForLevel(double f, double df1, double df2, double level) {
  constexpr double kNaNDouble = std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(f) || std::isnan(level) || !UsableDf(df1) || !UsableDf(df2)) {
    return kNaNDouble;
  }
  const KeepErrno keep_errno;
  // Boost's noncentral beta counts its Poisson terms in an int and throws
  // (whatever the policy) when half the noncentrality exceeds one.
  auto below = [&](double lambda) {
    if (lambda == 0) return static_cast<double>(1 - FUpperTailExtended(f, df1, df2));
    try {
      const boost::math::non_central_f_distribution<double, QuietPolicy> noncentral(df1, df2,
                                                                                    lambda);
      return boost::math::cdf(noncentral, std::max(f, 0.0));
    } catch (const std::exception&) {
      return kNaNDouble;
    }
  };
  if (below(0) <= level) return 0;
  // The root lies above lo; hi doubles from about the F's own noncentrality
  // until the probability falls to the level, within the noncentralities
  // Boost can take.
  double lo = 0;
  double hi = std::min(std::max(1.0, f * df1), kLargestNoncentrality);
  double excess_hi = below(hi) - level;
  while (excess_hi > 0) {
    if (hi == kLargestNoncentrality) return kNaNDouble;
    lo = hi;
    hi = std::min(2 * hi, kLargestNoncentrality);
    excess_hi = below(hi) - level;
  }
  if (std::isnan(excess_hi)) return kNaNDouble;
  std::uintmax_t steps = kMaxSolverSteps;
  const auto root = boost::math::tools::toms748_solve(
      [&](double lambda) { return below(lambda) - level; }, lo, hi, below(lo) - level, excess_hi,
      boost::math::tools::eps_tolerance<double>(47), steps, QuietPolicy());
  return (root.first + root.second) / 2;
}

}  // namespace anova
