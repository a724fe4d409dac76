// Transformation functions with their guards, evaluated in extended
// precision; the guards are compared as 80-bit constants and the
// replacement values are stored as they stand.
#include "pass/transformations.h"

#include <cmath>

#include "base/fatal.h"
#include "base/number_format.h"

namespace anova {

namespace {

// Maps one value through the function its code selects, or a whole 1-based table in place with one
// code per column. The work is done in long double and narrowed to double only on return. Input
// outside a function's domain either ends in RangeError or, near a pole, yields a fixed
// replacement.
constexpr long double kInverseGuard = 3.1E-5L;
constexpr double kInverseReplacement = 32258;
constexpr long double kRToZGuard = 0.9999L;
constexpr double kRToZLimit = 3.5;
constexpr long double kPercentMax = 100;
constexpr double kArcsinOfHundred = 3.14159;
constexpr long double kSqrtShiftGuard = -0.5L;

[[noreturn]] void RangeError(const char* name, double v) {
  throw ErrorFileFatal({std::string("Warning! range error in ") + name + " transformation.",
                        "     Input value = " + ExpForm(v)});
}

}  // namespace

double TransformValue(int32_t code, double v) {
  const long double x = v;
  switch (code) {
    case 1:
      if (x <= 0) RangeError("log", v);
      return static_cast<double>(std::log(x));
    case 2:
      if (x == 0) RangeError("log of square", v);
      // Squaring drops the sign, so only 0 has to be refused: -3 gives log 9.
      return static_cast<double>(std::log(x * x));
    case 3:
      if (x < 0) RangeError("Sqrt", v);
      return static_cast<double>(std::sqrt(x));
    case 4:
      // The replacement is positive on both sides of zero: -0.00002 gives 32258, not -50000.
      if (std::fabs(x) <= kInverseGuard) return kInverseReplacement;
      return static_cast<double>(1 / x);
    case 5:
      // Inputs of magnitude 0.9999 or more, even beyond 1, take the limit below, so neither
      // logarithm gets an argument of 0 or less.
      if (std::fabs(x) < kRToZGuard)
        return static_cast<double>(0.5L * (std::log(1 + x) - std::log(1 - x)));
      return x > 0 ? kRToZLimit : -kRToZLimit;
    case 6: {
      if (x < 0 || x > kPercentMax) RangeError("Arcsin", v);
      const long double s = std::sqrt(x / 100);
      const long double rest = 1 - s * s;
      // At x = 100, s is 1 and rest is 0; at 50 both squares are 0.5, giving 2 * atan(1).
      if (rest <= 0) return kArcsinOfHundred;  // s / sqrt(0) has no value
      return static_cast<double>(2 * std::atan(s / std::sqrt(rest)));
    }
    case 7:
      if (x < kSqrtShiftGuard) RangeError("Sqrt(V+0.5)", v);
      return static_cast<double>(std::sqrt(x + 0.5L));
    case 8:
      if (x <= -1) RangeError("log(V+1)", v);
      return static_cast<double>(std::log(x + 1));
    case 9:
      if (std::fabs(x + 1) <= kInverseGuard) return kInverseReplacement;
      return static_cast<double>(1 / (x + 1));
    default:
      // Negative codes land here too: code -3 turns 10 into 7.
      return static_cast<double>(x + code);
  }
}

void TransformValues(double* values, int32_t n_outer, int32_t n_inner, const int32_t* codes) {
  for (int32_t o = 1; o <= n_outer; ++o) {
    // Points one before the row's first value, so that i can run from 1: with n_inner 3, row 2
    // starts at values[4]. The cast keeps the product from overflowing 32 bits.
    double* row = values + static_cast<int64_t>(o - 1) * n_inner;
    for (int32_t i = 1; i <= n_inner; ++i) {
      // Values are overwritten one by one, so a range error leaves the earlier ones already
      // transformed.
      if (codes[i] != 0) row[i] = TransformValue(codes[i], row[i]);
    }
  }
}

}  // namespace anova
