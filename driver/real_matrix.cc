// The driver's table of doubles.
#include "driver/real_matrix.h"

#include "support/halting.h"

// Holds the table as separately allocated rows; Create frees the previous table and records the
// new sizes once its rows are allocated.
void RealMatrix::Create(int32_t rows, int32_t cols) {
  Free();
  if (!PtrArAlloc(row_, rows)) HaltWithCode1("not enough RAM available.");
  for (int32_t r = 1; r <= rows; ++r) {
    if (!RealArAlloc(row_[r], cols)) HaltWithCode1("not enough RAM available.");
  }
  rows_ = rows;
  cols_ = cols;
}

void RealMatrix::Free() {
  ArrayFree(row_, rows_);
  rows_ = 0;
  cols_ = 0;
}
