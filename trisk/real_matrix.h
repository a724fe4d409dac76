// RealMatrix: a 1-based table of rows by columns of doubles. The driver's
// result tables (cell means, sums of squares, p values) are RealMatrix
// objects with one column per DV; a subject record is one too. A table is
// made whole by its constructor, within the limits of the bounded
// allocators of an array of rows and of a row of reals.
#ifndef TRISK_REAL_MATRIX_H_
#define TRISK_REAL_MATRIX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace anova {

class RealMatrix {
 public:
  // No entries.
  RealMatrix() = default;
  // rows x cols entries, all 0. A row count or, with rows, a column count
  // outside the allocators' limits halts with their "Structure too big"
  // lines; exhausted memory with "not enough RAM available.".
  RealMatrix(int32_t rows, int32_t cols);
  // Halts as the constructor would for a shape outside the limits.
  static void CheckShape(int32_t rows, int32_t cols);

  int32_t Rows() const { return rows_; }
  int32_t Cols() const { return cols_; }
  // Row r (1 to Rows()), column c (1 to Cols()).
  double& operator()(int32_t r, int32_t c) { return entries_[Index(r, c)]; }
  double operator()(int32_t r, int32_t c) const { return entries_[Index(r, c)]; }
  // The Rows() x Cols() entries row by row, as a reader fills a whole table
  // in file order.
  double* data() { return entries_.data(); }

 private:
  size_t Index(int32_t r, int32_t c) const {
    return static_cast<size_t>(r - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(c - 1);
  }

  std::vector<double> entries_;  // row by row
  int32_t rows_ = 0;
  int32_t cols_ = 0;
};

}  // namespace anova

#endif  // TRISK_REAL_MATRIX_H_
