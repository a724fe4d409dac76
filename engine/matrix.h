// A dense matrix of 8-byte reals, 1-based, and the few operations the
// epsilon computation needs: transpose, product, row normalisation and
// symmetrisation.
#ifndef ENGINE_MATRIX_H_
#define ENGINE_MATRIX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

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

Matrix TransposeMatrix(const Matrix& m);
// P = B * A: rows(B) x cols(A), each element summed in k order into a double.
Matrix MultiplyMatrices(const Matrix& a, const Matrix& b);
// Divides every row by the square root of its sum of squares.
void NormalizeRows(Matrix& m);
// Copies the lower triangle onto the upper; a non-square matrix halts.
void SymmetrifyMatrix(Matrix& m);

#endif  // ENGINE_MATRIX_H_
