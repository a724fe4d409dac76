// Exact F tail for integer degrees of freedom.
//
// FUpperTail sums the finite series of the F distribution function for whole
// degrees of freedom (the classical odd/even decomposition: an arctangent or
// square-root start term, then one recurrence over the denominator df and one
// over the numerator df). All intermediate values are 80-bit extended; the
// work is about (m + n) / 2 passes, with no special function beyond square
// root and arctangent. CriticalF inverts it by bisection on [1E-6, 99999].
#include "support/f_tail.h"

#include <cmath>

namespace {

constexpr long double kInversePi = 0.31830988618379067154L;
constexpr double kBisectionTolerance = 0.000001;
constexpr double kBisectionLow = 0.000001;
constexpr double kBisectionHigh = 99999;

}  // namespace

double FUpperTail(double x_in, int32_t m, int32_t n) {
  if (x_in <= 0 || m < 1 || n < 1) return 1;
  const long double x = x_in;
  const int a = (m % 2 == 1) ? 1 : 2;
  const int b = (n % 2 == 1) ? 1 : 2;
  const long double w = x * m / n;
  long double z = 1 / (1 + w);
  long double d;
  long double p;
  if (a == 1) {
    if (b == 1) {
      d = z * kInversePi / std::sqrt(w);
      p = 2 * kInversePi * std::atan(std::sqrt(w));
    } else {
      d = std::sqrt(w * z) * z / (2 * w);
      p = std::sqrt(w * z);
    }
  } else {
    if (b == 1) {
      d = z * std::sqrt(z) / 2;
      p = 1 - std::sqrt(z);
    } else {
      d = z * z;
      p = w * z;
    }
  }
  long double y = 2 * w / z;
  for (int64_t j = b + 2; j <= n; j += 2) {
    d = (1 + static_cast<long double>(a) / (j - 2)) * z * d;
    if (a == 1) {
      p = p + y * d / (j - 1);
    } else {
      p = (w + p) * z;
    }
  }
  y = z * w;
  z = 2 / z;
  for (int64_t i = a + 2; i <= m; i += 2) {
    const int64_t j = i + n - 2;
    d = y * d * j / (i - 2);
    p = p - z * d / j;
  }
  return static_cast<double>(1 - p);
}

double CriticalF(int32_t df1, int32_t df2, double alpha) {
  if (alpha <= 0 || alpha >= 1) return 0;
  double hi = kBisectionHigh;
  double lo = kBisectionLow;
  double x = 1 / alpha;  // the first probe; every later one is a midpoint
  while (std::fabs(hi - lo) > kBisectionTolerance) {
    if (FUpperTail(x, df1, df2) < alpha) {
      hi = x;
    } else {
      lo = x;
    }
    x = (hi + lo) / 2;
  }
  return x;
}
