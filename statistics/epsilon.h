// The Greenhouse-Geisser epsilon of within-subjects sources, once the pass
// is over: each DV's cross-products (pass/cross_products.h) pooled into the
// within-groups covariance matrix of the conditions, projected onto each
// source's contrasts.
#ifndef STATISTICS_EPSILON_H_
#define STATISTICS_EPSILON_H_

#include <cstdint>
#include <vector>

#include "base/console.h"
#include "pass/matrix.h"

namespace anova {

// Turns the raw cross-products (pass/cross_products.h) into the within-groups covariance matrix
// (divisor n_per_group * n_groups) and makes it symmetric. means are the
// DV's cell means, group g's conditions at (g-1)*p + c (1-based).
void PoolCovariance(Matrix& m, int32_t n_groups, int32_t n_per_group, const double* means);

// A within-subjects source's covariance matrix over its own conditions: the
// pooled matrix summed over the levels of the within factors outside the
// source, centred along each of the source's factors (rows and columns),
// and multiplied by a power of two that brings its largest element near 1.
// Its eigenvalues are those of the source's orthonormal contrasts' matrix,
// times that power of two and the number of conditions summed into each,
// and q - k zeros.
struct SourceCovariance {
  Matrix w;                     // q x q, the source's conditions, factor 1 fastest
  long double contrasts = 1;    // k, the source's degrees of freedom
  std::vector<int32_t> levels;  // the levels of the source's factors, factor 1 first
};
// Takes O(p^2 * n_within) time and one matrix of at most the size of s.
SourceCovariance ProjectOntoSource(const Matrix& s, int32_t n_within, const int32_t* in_source,
                                   const int32_t* levels);

// Epsilon as numerator / denominator: tr(W)^2 and k tr(W W), each summed in
// extended precision; both 0 when the source does not vary at all.
struct EpsilonParts {
  long double numerator = 0;
  long double denominator = 0;
};
EpsilonParts EpsilonOf(const SourceCovariance& v);

// Epsilon of the within-subjects source given by in_source[1..n_within]
// (1 when within factor i belongs to it), with levels[1..n_within], from the
// pooled matrix s. Below the floor 0.1, or with no variation at all, it is
// 0.1 and, unless quiet, "WARNING: GGEpsilon too small: set to .1." is
// shown. Takes O(p^2 * n_within) time and one working matrix of at most the
// size of s.
double EpsilonForSource(const Matrix& s, int32_t n_within, const int32_t* in_source,
                        const int32_t* levels, bool quiet, Console& console);

}  // namespace anova

#endif  // STATISTICS_EPSILON_H_
