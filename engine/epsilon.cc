// Cross-products, pooled covariance and the Greenhouse-Geisser epsilon.
//
// epsilon = tr(V)^2 / (k tr(V V)) with V = C S C' for the k orthonormal
// contrasts C of the source (products of normalised Helmert contrasts) and S
// the pooled within-groups covariance matrix of the conditions
// (Greenhouse & Geisser, 1959). It lies in [1/k, 1]; the engine floors it at
// 0.1, comparing in extended precision.
#include "engine/epsilon.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr long double kEpsilonFloor = 0.1L;
constexpr double kEpsilonFloorStored = 0.1;

}  // namespace

void AddCrossProducts(Matrix& m, const double* v) { AddCrossProductsBatch(m, v + 1, 1); }

void AddCrossProductsBatch(Matrix& m, const double* vectors, int32_t count) {
  // Row by row through the lower triangle, four elements of a row at a
  // time: their sums stay in registers while the batch's subjects are added
  // to them, so each element is loaded and stored once per batch, and each
  // still adds the subjects' products in their order.
  double* __restrict element = &m.at(1, 1);
  const int32_t n = m.rows();
  for (int32_t j = 0; j < n; ++j, element += n) {
    int32_t i = 0;
    for (; i + 4 <= j + 1; i += 4) {
      double a0 = element[i], a1 = element[i + 1], a2 = element[i + 2], a3 = element[i + 3];
      const double* __restrict v = vectors;
      for (int32_t b = 0; b < count; ++b, v += n) {
        const double vj = v[j];
        a0 += v[i] * vj;
        a1 += v[i + 1] * vj;
        a2 += v[i + 2] * vj;
        a3 += v[i + 3] * vj;
      }
      element[i] = a0;
      element[i + 1] = a1;
      element[i + 2] = a2;
      element[i + 3] = a3;
    }
    for (; i <= j; ++i) {
      double a = element[i];
      const double* __restrict v = vectors;
      for (int32_t b = 0; b < count; ++b, v += n) a += v[i] * v[j];
      element[i] = a;
    }
  }
}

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

double EpsilonForSource(const Matrix& s, int32_t n_within, const int32_t* in_source,
                        const int32_t* levels, bool quiet, Console& console) {
  const int32_t p = s.cols();
  Matrix c(1, p);
  for (int32_t j = 1; j <= p; ++j) c.at(1, j) = 1;
  int32_t stride = 1;
  std::vector<double> h(static_cast<size_t>(p) + 1);
  for (int32_t i = 1; i <= n_within; ++i) {
    const int32_t l_count = levels[i];
    if (in_source[i] == 1) {
      Matrix next(c.rows() * (l_count - 1), p);
      for (int32_t k = 1; k <= l_count - 1; ++k) {
        // Helmert contrast k: the first k levels against level k + 1, laid
        // out over blocks, levels and stride positions.
        int32_t j = 0;
        for (int32_t block = 1; block <= p / (l_count * stride); ++block) {
          for (int32_t l = 1; l <= l_count; ++l) {
            const double value = l <= k ? 1.0 : (l == k + 1 ? -static_cast<double>(k) : 0.0);
            for (int32_t t = 1; t <= stride; ++t) h[static_cast<size_t>(++j)] = value;
          }
        }
        for (int32_t r = 1; r <= c.rows(); ++r) {
          for (int32_t col = 1; col <= p; ++col) {
            next.at((k - 1) * c.rows() + r, col) = c.at(r, col) * h[static_cast<size_t>(col)];
          }
        }
      }
      c = std::move(next);
    }
    stride *= l_count;
  }
  NormalizeRows(c);
  const int32_t k = c.rows();
  const Matrix v = MultiplyMatrices(MultiplyMatrices(TransposeMatrix(c), s), c);
  double trace = 0;
  for (int32_t i = 1; i <= k; ++i) trace += v.at(i, i);
  double squares = 0;
  for (int32_t i = 1; i <= k; ++i) {
    for (int32_t j = 1; j <= k; ++j) squares += v.at(i, j) * v.at(i, j);
  }
  const long double kq = static_cast<long double>(k) * squares;
  const long double t2 = static_cast<long double>(trace) * trace;
  if (kq > 0 && t2 >= kEpsilonFloor * kq) return static_cast<double>(t2 / kq);
  if (!quiet) console.Err("WARNING: GGEpsilon too small: set to .1.");
  return kEpsilonFloorStored;
}
