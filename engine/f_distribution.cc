// Incomplete beta, log gamma and the F distribution's tail.
#include "engine/f_distribution.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "support/fatal.h"
#include "support/number_format.h"

namespace {

constexpr long double kEps = 1E-6L;            // tolerance of both sums; one-term threshold
constexpr long double kTiny = 1E-50L;          // the finite sum is skipped below this
constexpr long double kFinRemainder = 1E-19L;  // below the resolution of extended precision
constexpr long double kSml = 3.4E-4931L;       // rescaling factor of the finite sum
const long double kAlnSml = std::log(kSml);    // about -11352.8233
const long double kLnSqrtTwoPi = std::log(std::sqrt(2 * 3.14159265358979323846264338327950288L));
constexpr long double kLanczos[6] = {76.180091729406L, -86.505320327112L, 24.01409822223L,
                                     -1.23173951614L,  0.00120858003L,    -0.00000536382L};
constexpr int kNonPositiveDfProblem = 4;

// Truncation toward zero into a whole number. Degrees of freedom beyond
// 32767 occur in large studies, so the whole part of q is kept in 64 bits
// (a 16-bit counter would wrap and ruin the tail). Casting NaN or a value
// beyond 64 bits is undefined behaviour (a fuzzed NaN epsilon once got
// here): NaN gives 0 and the others saturate. BetaI refuses such arguments
// first, so this only guards the routine.
constexpr long double kTruncLimit = 9.2E18L;  // just below 2^63
int64_t Trunc(long double x) {
  if (std::isnan(x)) return 0;
  if (x <= -kTruncLimit) return -static_cast<int64_t>(kTruncLimit);
  if (x >= kTruncLimit) return static_cast<int64_t>(kTruncLimit);
  return static_cast<int64_t>(std::trunc(x));
}

// Halves of degrees of freedom beyond this exceed the 32767 df the series
// below was designed for; its finite sum would then take about q passes.
constexpr long double kLargeShape = 16383.5L;
constexpr int kMaxFractionTerms = 100000;
constexpr long double kFractionEps = 1E-17L;
constexpr long double kFractionTiny = 1E-4000L;

// I_x(a, b) by the continued fraction of the incomplete beta function,
// evaluated with the modified Lentz method (Press et al., Numerical Recipes,
// 2nd ed., section 6.4), for the large shapes of big studies: it needs about
// sqrt(max(a, b)) terms and is accurate to about 1E-15.
long double BetaIByFraction(long double a, long double b, long double x) {
  if (x == 0 || x == 1) return x;
  const long double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                     a * std::log(x) + b * std::log1p(-x));
  auto fraction = [](long double a, long double b, long double x) {
    const long double qab = a + b, qap = a + 1, qam = a - 1;
    long double c = 1;
    long double d = 1 - qab * x / qap;
    if (std::fabs(d) < kFractionTiny) d = kFractionTiny;
    d = 1 / d;
    long double h = d;
    for (int m = 1; m <= kMaxFractionTerms; ++m) {
      const int m2 = 2 * m;
      long double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
      d = 1 + aa * d;
      if (std::fabs(d) < kFractionTiny) d = kFractionTiny;
      c = 1 + aa / c;
      if (std::fabs(c) < kFractionTiny) c = kFractionTiny;
      d = 1 / d;
      h *= d * c;
      aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
      d = 1 + aa * d;
      if (std::fabs(d) < kFractionTiny) d = kFractionTiny;
      c = 1 + aa / c;
      if (std::fabs(c) < kFractionTiny) c = kFractionTiny;
      d = 1 / d;
      const long double delta = d * c;
      h *= delta;
      if (std::fabs(delta - 1) < kFractionEps) break;
    }
    return h;
  };
  // The fraction converges fast for x below the mean of the distribution;
  // above it the symmetry I_x(a, b) = 1 - I_{1-x}(b, a) is used.
  if (x < (a + 1) / (a + b + 2)) return front * fraction(a, b, x) / a;
  return 1 - front * fraction(b, a, 1 - x) / b;
}

}  // namespace

long double LogGamma(long double x) {
  const long double y = x - 1;
  long double ser = 1.000000000178L;
  for (int i = 1; i <= 6; ++i) ser += kLanczos[i - 1] / (y + i);
  return std::log(ser) + (kLnSqrtTwoPi + (y + 0.5L) * std::log(y + 5.5L) - y - 5.5L);
}

long double BetaI(long double p, long double q, long double x) {
  // Asked as the legal ranges, so that NaN (which fails every comparison)
  // is refused too; an infinite shape has no series either.
  if (!(x >= 0 && x <= 1 && p > 0 && q > 0 && std::isfinite(p) && std::isfinite(q))) {
    throw ConsoleFatal(
        {"WARNING: Illegal parameters in call to BetaI.",
         "The values of P & Q must be positive.  They are " + ExpForm(p) + " & " + ExpForm(q),
         "The value  of X must be between 0 and 1. It is " + ExpForm(x)});
  }
  if (p > kLargeShape || q > kLargeShape) return BetaIByFraction(p, q, x);
  const bool swapped = x > 0.5L;
  long double y = x;
  if (swapped) {
    std::swap(p, q);
    y = 1 - x;
  }
  long double result = 0;
  if (x != 0 && x != 1) {
    const long double whole_q = static_cast<long double>(Trunc(q));
    const long double ps = (q == whole_q) ? 1 : q - whole_q;
    const long double lp = p * std::log(y);
    const long double g = LogGamma(p + q);
    const long double gp = LogGamma(p);
    const long double gq = LogGamma(q);
    const long double lnp = std::log(p);
    // The one-term approximation drops the factor (1 - y)^q, which is 1 to
    // within EPS only while q y is that small too; with the large
    // denominator df of big studies it is not, so the sums are used then.
    if (y <= kEps && q * y <= kEps) {
      result = std::exp(g + lp - lnp - gp - gq);
    } else {
      // Infinite series in y.
      long double xb = (LogGamma(p + ps) - LogGamma(ps)) + lp - lnp - gp;
      int64_t ib = Trunc(xb / kAlnSml);
      long double sum = 0;
      if (ib == 0) {
        sum = std::exp(xb);
        long double term = sum * p;
        long double i = 0;
        long double t;
        do {
          i += 1;
          term = term * (i - ps) * y / i;
          t = term / (p + i);
          sum += t;
        } while (!(sum >= t / kEps));
      }
      // Finite sum over q, rescaled by SML so that tiny terms do not underflow.
      long double fin = 0;
      if (q > 1) {
        xb = q * std::log(1 - y) + lp + g - gp - std::log(q) - gq;
        ib = Trunc(xb / kAlnSml);
        if (ib < 0) ib = 0;
        const long double c = 1 / (1 - y);
        long double term = std::exp(xb - ib * kAlnSml);
        long double prev = q;
        long double cur = q;
        const long double p1 = c * prev / (cur + p - 1);
        if (!(term * p1 <= kTiny && p1 <= 1)) {
          for (;;) {
            cur -= 1;
            if (cur <= 0) break;
            // The terms left shrink at least geometrically by the ratio r of
            // the next term to this one, so their sum is below term r / (1 - r).
            // The loop stops only when that whole remainder cannot change the
            // sum in extended precision: a term-by-term test at EPS stops far
            // too early when r is close to 1 (q in the thousands), and any
            // remainder left shows in full when the tail is complemented (a p
            // of 1E-12 came out as 7E-7).
            const long double r = c * prev / (cur + p);
            if (ib == 0 && r < 1 && fin > 0 && term * r <= kFinRemainder * fin * (1 - r)) break;
            term = r * term;
            if (term > 1) {
              ib -= 1;
              term *= kSml;
            }
            prev = cur;
            if (ib == 0) fin += term;
          }
        }
      }
      result = sum + fin;
    }
  }
  return swapped ? 1 - result : result;
}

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

long double FDistribution::CDF(long double x) const {
  return 1 - BetaI(df_denom_ / 2, df_numer_ / 2, df_denom_ / (x * df_numer_ + df_denom_));
}

double FTestProbability(FDistribution& distribution, double f, long double df1, long double df2) {
  distribution.SetParameters(df1, df2);
  if (!distribution.valid()) return 1;
  // Near 0 the sums' tolerance can carry the complement a hair below 0; a
  // probability is kept within [0, 1].
  const long double p = 1 - distribution.CDF(f);
  return static_cast<double>(std::clamp(p, 0.0L, 1.0L));
}
