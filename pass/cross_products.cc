// The subject pass's cross-products, kept in the lower triangle of one
// matrix per DV. The pass calls this for every batch of subjects, so it
// allocates nothing, and every element adds its subjects' products in the
// order the subjects were read (the outputs depend on that order, bit for
// bit).
#include "pass/cross_products.h"

namespace anova {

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

}  // namespace anova
