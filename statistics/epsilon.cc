// The pooled covariance and the Greenhouse-Geisser epsilon, from the
// cross-products the subject pass leaves.
//
// epsilon = tr(V)^2 / (k tr(V V)) with V = C S C' for the k orthonormal
// contrasts C of the source (products of normalised Helmert contrasts) and S
// the pooled within-groups covariance matrix of the conditions
// (Greenhouse & Geisser, 1959). It lies in [1/k, 1]; the engine floors it at
// 0.1, comparing in extended precision.
//
// V itself is never formed (its k x p contrasts cost O(k p^2) time and
// memory, cubic in the number of conditions p). With the source's projector
// P = C'C, tr(V) = tr(W) and tr(V V) = the sum of squares of W = P S P's
// elements. P is the Kronecker product over the within factors of I - J/l
// (centring) for a factor of the source and J/l (averaging) for one outside
// it, so W is S summed over the outside factors' levels and centred along
// each source factor, rows and columns: O(p^2 * factors) work in one working
// matrix of at most p x p. Scaled by a power of two and with the trace and
// the squares summed in long double, it neither overflows nor underflows for
// covariances from about 1e-300 to 1e300; results agree with the contrasts'
// to about 1e-13 relative. A source without any variation gives exact zeros
// here and so the floor (the contrasts' irrational weights left a speck of
// rounding noise in V instead, and an epsilon of that noise).
#include "statistics/epsilon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace anova {

namespace {

constexpr long double kEpsilonFloor = 0.1L;
constexpr double kEpsilonFloorStored = 0.1;

// Centres the rows of w along one factor: the rows that differ only in that
// factor's level (at `stride` from one another, `l_count` of them) lose
// their mean row. mean holds w.cols() values.
void CentreRows(Matrix& w, int32_t stride, int32_t l_count, double* mean) {
  const int32_t n = w.cols();
  double* first = &w.at(1, 1);
  const size_t row_step = static_cast<size_t>(stride) * static_cast<size_t>(n);
  for (int32_t block = 0; block < w.rows(); block += l_count * stride) {
    for (int32_t offset = 0; offset < stride; ++offset) {
      double* const group = first + static_cast<size_t>(block + offset) * static_cast<size_t>(n);
      for (int32_t j = 0; j < n; ++j) mean[j] = group[j];
      for (int32_t l = 1; l < l_count; ++l) {
        const double* row = group + static_cast<size_t>(l) * row_step;
        for (int32_t j = 0; j < n; ++j) mean[j] += row[j];
      }
      for (int32_t j = 0; j < n; ++j) mean[j] /= l_count;
      for (int32_t l = 0; l < l_count; ++l) {
        double* row = group + static_cast<size_t>(l) * row_step;
        for (int32_t j = 0; j < n; ++j) row[j] -= mean[j];
      }
    }
  }
}

// The same along the columns, within each row.
void CentreColumns(Matrix& w, int32_t stride, int32_t l_count) {
  const int32_t n = w.cols();
  for (int32_t i = 1; i <= w.rows(); ++i) {
    double* row = &w.at(i, 1);
    for (int32_t block = 0; block < n; block += l_count * stride) {
      for (int32_t offset = block; offset < block + stride; ++offset) {
        double sum = 0;
        for (int32_t l = 0; l < l_count; ++l) sum += row[offset + l * stride];
        const double mean = sum / l_count;
        for (int32_t l = 0; l < l_count; ++l) row[offset + l * stride] -= mean;
      }
    }
  }
}

}  // namespace

void PoolCovariance(Matrix& m, int32_t n_groups, int32_t n_per_group, const double* means) {
  // Row by row through the lower triangle, so that a large matrix is read
  // in memory order; each element still loses its groups' products in group
  // order and is then divided.
  const size_t p = static_cast<size_t>(m.cols());
  for (int32_t j = 1; j <= m.rows(); ++j) {
    double* row = &m.at(j, 1) - 1;  // row[i], i 1-based
    const int32_t columns = std::min(j, m.cols());
    for (int32_t g = 1; g <= n_groups; ++g) {
      const double* mg = means + static_cast<size_t>(g - 1) * p;  // mg[c], c 1-based
      for (int32_t i = 1; i <= columns; ++i) row[i] -= n_per_group * mg[j] * mg[i];
    }
    for (int32_t i = 1; i <= columns; ++i) row[i] = row[i] / n_per_group / n_groups;
  }
  SymmetrifyMatrix(m);
}

SourceCovariance ProjectOntoSource(const Matrix& s, int32_t n_within, const int32_t* in_source,
                                   const int32_t* levels) {
  SourceCovariance v;
  const int32_t p = s.cols();
  // The source's conditions (q of them) and contrasts (k); reduced[c] is
  // the condition c of s (0-based, factor 1 fastest) with the averaged
  // factors dropped.
  int32_t q = 1;
  std::vector<int32_t> reduced(static_cast<size_t>(p), 0);
  for (int32_t i = 1, stride = 1; i <= n_within; stride *= levels[i], ++i) {
    if (in_source[i] != 1) continue;
    for (int32_t c = 0; c < p; ++c) {
      reduced[static_cast<size_t>(c)] += (c / stride) % levels[i] * q;
    }
    q *= levels[i];
    v.contrasts *= levels[i] - 1;
    v.levels.push_back(levels[i]);
  }
  // A power of two brings the largest covariance near 1, exactly, so that
  // neither the centred values nor their squares leave the range of a double
  // whatever the data's magnitude (the doubling is capped where the largest
  // value is itself subnormal).
  double largest = 0;
  for (int32_t i = 1; i <= p; ++i) {
    for (int32_t j = 1; j <= p; ++j) largest = std::max(largest, std::fabs(s.at(i, j)));
  }
  int exponent = 0;
  if (std::isfinite(largest) && largest > 0) std::frexp(largest, &exponent);
  const double scale =
      std::ldexp(1.0, std::min(-exponent, std::numeric_limits<double>::max_exponent - 1));
  // W: s summed over the averaged factors' levels (each a multiple m of the
  // projection's average, m cancelling from epsilon), then centred.
  Matrix& w = v.w;
  w = Matrix(q, q);
  for (int32_t i = 1; i <= p; ++i) {
    const int32_t row = reduced[static_cast<size_t>(i - 1)] + 1;
    for (int32_t j = 1; j <= p; ++j) {
      w.at(row, reduced[static_cast<size_t>(j - 1)] + 1) += s.at(i, j) * scale;
    }
  }
  std::vector<double> mean(static_cast<size_t>(q));
  for (int32_t i = 1, stride = 1; i <= n_within; ++i) {
    if (in_source[i] != 1) continue;
    const int32_t l_count = levels[i];
    CentreRows(w, stride, l_count, mean.data());
    CentreColumns(w, stride, l_count);
    stride *= l_count;
  }
  return v;
}

EpsilonParts EpsilonOf(const SourceCovariance& v) {
  EpsilonParts parts;
  const Matrix& w = v.w;
  long double trace = 0;
  long double squares = 0;
  for (int32_t i = 1; i <= w.rows(); ++i) {
    trace += w.at(i, i);
    for (int32_t j = 1; j <= w.cols(); ++j) {
      const double element = w.at(i, j);
      squares += static_cast<long double>(element) * element;
    }
  }
  parts.numerator = trace * trace;
  parts.denominator = v.contrasts * squares;
  return parts;
}

double EpsilonForSource(const Matrix& s, int32_t n_within, const int32_t* in_source,
                        const int32_t* levels, bool quiet, Console& console) {
  const EpsilonParts parts = EpsilonOf(ProjectOntoSource(s, n_within, in_source, levels));
  const long double kq = parts.denominator;
  const long double t2 = parts.numerator;
  if (kq > 0 && t2 >= kEpsilonFloor * kq) return static_cast<double>(t2 / kq);
  if (!quiet) console.Err("WARNING: GGEpsilon too small: set to .1.");
  return kEpsilonFloorStored;
}

}  // namespace anova
