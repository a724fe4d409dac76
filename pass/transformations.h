// The data transformations selected per DV position in the log file: codes 0
// to 9 are fixed functions (logarithms, roots, inverse, Fisher's r to z,
// arcsine of a percentage); any other code c adds c to the value.
#ifndef PASS_TRANSFORMATIONS_H_
#define PASS_TRANSFORMATIONS_H_

#include <cstdint>

namespace anova {

// Transforms v with code; a value outside the code's range throws the
// error-file Fatal "Warning! range error in <name> transformation." with the
// input value.
double TransformValue(int32_t code, double v);

// values[(o-1)*n_inner + i] with codes[i], o = 1..n_outer, i = 1..n_inner
// (all 1-based), in that order.
void TransformValues(double* values, int32_t n_outer, int32_t n_inner, const int32_t* codes);

}  // namespace anova

#endif  // PASS_TRANSFORMATIONS_H_
