// The cross-products of each subject's values over the within-subjects
// conditions, added up during the subject pass: the raw material of the
// epsilons, which statistics/epsilon.h pools and projects once the pass is
// over.
#ifndef PASS_CROSS_PRODUCTS_H_
#define PASS_CROSS_PRODUCTS_H_

#include <cstdint>

#include "pass/matrix.h"

namespace anova {

// Lower triangle: m[j][i] += v[i] * v[j] for j >= i (v is 1-based); the
// upper one is filled when the matrix is pooled.
void AddCrossProducts(Matrix& m, const double* v);
// The same for `count` vectors in a row (vectors[b * n + i], 0-based), in
// their order: each element gets the same additions in the same order as
// from count calls of AddCrossProducts, but is loaded and stored once.
void AddCrossProductsBatch(Matrix& m, const double* vectors, int32_t count);

}  // namespace anova

#endif  // PASS_CROSS_PRODUCTS_H_
