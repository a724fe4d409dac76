// Unfloored, Huynh-Feldt and lower-bound epsilons and Mauchly's test.
#include "statistics/sphericity.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "statistics/f_tail.h"

namespace anova {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln det(V) - k ln(tr(V)/k), that is ln W, from W + c (I - P) with
// c = tr(W)/k: its determinant is det(V) c^(q-k), so ln W is its log
// determinant less q ln c. -infinity when a pivot is not positive.
double LogMauchlyW(const SourceCovariance& v, long double trace) {
  const Matrix& w = v.w;
  const int32_t q = w.rows();
  const double c = static_cast<double>(trace / v.contrasts);
  // The source's level of each factor at each condition, factor 1 fastest.
  const size_t n_factors = v.levels.size();
  std::vector<int32_t> digit(static_cast<size_t>(q) * n_factors);
  for (int32_t i = 0; i < q; ++i) {
    int32_t rest = i;
    for (size_t f = 0; f < n_factors; ++f) {
      digit[static_cast<size_t>(i) * n_factors + f] = rest % v.levels[f];
      rest /= v.levels[f];
    }
  }
  Eigen::MatrixXd m(q, q);
  for (int32_t i = 0; i < q; ++i) {
    for (int32_t j = 0; j < q; ++j) {
      // The projector's element: the product over the factors of
      // (1 if the levels agree) - 1/levels.
      double projector = 1;
      for (size_t f = 0; f < n_factors; ++f) {
        const bool same = digit[static_cast<size_t>(i) * n_factors + f] ==
                          digit[static_cast<size_t>(j) * n_factors + f];
        projector *= (same ? 1.0 : 0.0) - 1.0 / v.levels[f];
      }
      m(i, j) = w.at(i + 1, j + 1) + c * ((i == j ? 1.0 : 0.0) - projector);
    }
  }
  const Eigen::LDLT<Eigen::MatrixXd> factors(m);
  const Eigen::VectorXd pivots = factors.vectorD();
  long double log_det = 0;
  for (Eigen::Index i = 0; i < pivots.size(); ++i) {
    if (!(pivots(i) > 0)) return -std::numeric_limits<double>::infinity();
    log_det += std::log(static_cast<long double>(pivots(i)));
  }
  return static_cast<double>(log_det - q * std::log(static_cast<long double>(c)));
}

}  // namespace

Sphericity SphericityOf(const SourceCovariance& v, int32_t error_df, int32_t conditions) {
  Sphericity result{kNaN, kNaN, static_cast<double>(1 / v.contrasts), kNaN, kNaN};
  const EpsilonParts parts = EpsilonOf(v);
  if (!(parts.denominator > 0)) return result;
  const long double k = v.contrasts;
  const long double n = error_df;
  const long double gg = parts.numerator / parts.denominator;
  result.gg_epsilon = static_cast<double>(gg);
  result.hf_epsilon = static_cast<double>(((n + 1) * k * gg - 2) / (k * (n - k * gg)));
  if (n < k) return result;
  long double trace = 0;
  for (int32_t i = 1; i <= v.w.rows(); ++i) trace += v.w.at(i, i);
  const double log_w = std::min(LogMauchlyW(v, trace), 0.0);
  result.mauchly_w = std::exp(log_w);
  const long double rho = 1 - (2 * k * k + k + 2) / (6 * k * n);
  const long double w2 = (k + 2) * (k - 1) * (k - 2) *
                         (2 * k * k * k + 6 * k * k + 3.0L * conditions + 2) /
                         (288 * (n * k * rho) * (n * k * rho));
  const double z = static_cast<double>(-n * rho * log_w);
  const double f = static_cast<double>(k * (k + 1) / 2 - 1);
  const double p1 = ChiSquareUpperTail(z, f);
  const double p2 = ChiSquareUpperTail(z, f + 4);
  result.mauchly_p = std::clamp(static_cast<double>(p1 + w2 * (p2 - p1)), 0.0, 1.0);
  return result;
}

}  // namespace anova
