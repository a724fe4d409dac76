// The dense matrix and its elementary operations.
#include "pass/matrix.h"

#include <algorithm>
#include <new>

#include "base/halting.h"

namespace anova {

Matrix::Matrix(int32_t rows, int32_t cols) : rows_(rows), cols_(cols) {
  try {
    data_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
  } catch (const std::bad_alloc&) {
    HaltWithCode1("not enough RAM available.");
  }
}

void SymmetrifyMatrix(Matrix& m) {
  if (m.rows() != m.cols()) HaltWithCode1("Cannot symmetrify a non-square matrx.");
  // Tile by tile, so that the columns written stay in the cache while a
  // tile's rows are read.
  constexpr int32_t kTile = 64;
  const int32_t n = m.rows();
  for (int32_t i0 = 1; i0 <= n; i0 += kTile) {
    const int32_t i_end = std::min(i0 + kTile - 1, n);
    for (int32_t j0 = 1; j0 <= i_end; j0 += kTile) {
      for (int32_t i = i0; i <= i_end; ++i) {
        const int32_t j_end = std::min(j0 + kTile - 1, i - 1);
        for (int32_t j = j0; j <= j_end; ++j) m.at(j, i) = m.at(i, j);
      }
    }
  }
}

}  // namespace anova
