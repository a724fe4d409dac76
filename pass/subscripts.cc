// Subscript rotation and the odometer walk.
#include "pass/subscripts.h"

namespace anova {

// Rotates and steps subscript vectors the caller owns; a rotation needs two separate arrays, since
// in place from[1] would be overwritten before its use.
void RotateSubscripts(int32_t n, const int32_t* from, int32_t* to) {
  for (int32_t i = 2; i <= n; ++i) to[i - 1] = from[i];
  to[n] = from[1];
}

bool NextSubscript(int32_t n, int32_t* subscripts, const int32_t* limits, const int32_t* order,
                   bool& start) {
  if (start) {
    for (int32_t i = 1; i <= n; ++i) {
      if (order[i] > 0) subscripts[order[i]] = 1;
    }
    start = false;
    return true;
  }
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t position = order[i];
    // An unlisted position keeps the caller's value.
    if (position <= 0) continue;
    if (subscripts[position] < limits[position]) {
      ++subscripts[position];
      // With limits 2 and 3 and order 1, 2, the step from (2, 1) resets position 1 and gives (1,
      // 2).
      for (int32_t j = 1; j < i; ++j) {
        if (order[j] > 0) subscripts[order[j]] = 1;
      }
      return true;
    }
  }
  return false;
}

}  // namespace anova
