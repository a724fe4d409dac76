// The upper tail of the F distribution for whole-number degrees of freedom,
// by the exact finite series, and its inverse by bisection. Used for the
// critical values of the contrast table and for the driver's p values.
#ifndef SUPPORT_F_TAIL_H_
#define SUPPORT_F_TAIL_H_

#include <cstdint>

// P(F(m, n) > x). Returns 1 when x <= 0 or when m or n is below 1.
double FUpperTail(double x, int32_t m, int32_t n);

// The x with FUpperTail(x, df1, df2) = alpha, to within 1E-6; 0 when alpha
// is 0 or less, or 1 or more.
double CriticalF(int32_t df1, int32_t df2, double alpha);

#endif  // SUPPORT_F_TAIL_H_
