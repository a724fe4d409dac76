// RealMatrix: a 1-based table of rows by columns of doubles, held row by row
// through the bounded allocators. The driver's result tables (cell means,
// sums of squares, p values) are RealMatrix objects with one column per DV.
#ifndef DRIVER_REAL_MATRIX_H_
#define DRIVER_REAL_MATRIX_H_

#include <cstdint>

#include "support/bounded_array.h"

class RealMatrix {
 public:
  // rows x cols entries, all 0; exhausted memory halts with "not enough RAM
  // available.". A previous table is released first.
  void Create(int32_t rows, int32_t cols);
  void Free();

  int32_t Rows() const { return rows_; }
  int32_t Cols() const { return cols_; }
  double& operator()(int32_t r, int32_t c) { return row_[r][c]; }
  double operator()(int32_t r, int32_t c) const { return row_[r][c]; }

 private:
  PtrArray<RealArray> row_;
  int32_t rows_ = 0;
  int32_t cols_ = 0;
};

#endif  // DRIVER_REAL_MATRIX_H_
