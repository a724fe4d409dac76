// A dense matrix of 8-byte reals, 1-based, and its symmetrisation, which the
// pooled covariance matrices of the epsilon computation need.
#ifndef PASS_MATRIX_H_
#define PASS_MATRIX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace anova {

// Addressed [row][col], both 1-based; stored row by row.
class Matrix {
 public:
  Matrix() = default;
  Matrix(int32_t rows, int32_t cols);  // zeroed
  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }
  double& at(int32_t r, int32_t c) { return data_[Offset(r, c)]; }
  double at(int32_t r, int32_t c) const { return data_[Offset(r, c)]; }

 private:
  size_t Offset(int32_t r, int32_t c) const {
    return static_cast<size_t>(r - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(c - 1);
  }
  int32_t rows_ = 0;
  int32_t cols_ = 0;
  std::vector<double> data_;
};

// Copies the lower triangle onto the upper; a non-square matrix halts.
void SymmetrifyMatrix(Matrix& m);

}  // namespace anova

#endif  // PASS_MATRIX_H_
