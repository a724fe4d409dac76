// The driver's table of doubles.
#include "trisk/real_matrix.h"

#include <new>

#include "base/bounded_array.h"
#include "base/halting.h"

namespace anova {

void RealMatrix::CheckShape(int32_t rows, int32_t cols) {
  // The limits are those of an array of rows, each row an array of reals:
  // without rows no row is asked for, so the column count is not checked.
  CheckPtrArRequest(rows);
  if (rows > 0) CheckRealArRequest(cols);
}

RealMatrix::RealMatrix(int32_t rows, int32_t cols) {
  CheckShape(rows, cols);
  try {
    entries_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
  } catch (const std::bad_alloc&) {
    HaltWithCode1("not enough RAM available.");
  }
  rows_ = rows;
  cols_ = cols;
}

}  // namespace anova
