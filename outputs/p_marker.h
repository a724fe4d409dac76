// Report helpers shared by both programs: the significance marker that
// follows a p value, and the number of decimals chosen by magnitude.
#ifndef OUTPUTS_P_MARKER_H_
#define OUTPUTS_P_MARKER_H_

#include <string_view>

namespace anova {

// "***" (p <= .01), "**" (<= .05), "*" (<= .10), "???" (>= .99), "??"
// (>= .95), "?" (>= .90), else nothing. The thresholds are 80-bit constants,
// so the doubles nearest .01, .05 and .10 lie above theirs and those nearest
// .95 and .99 below.
std::string_view PMarker(double p);

// 1 if x > 1000, 2 if x > 100, 3 if x > 10, 4 if x > 1, else 5.
int MagnitudeDecimals(double x);

}  // namespace anova

#endif  // OUTPUTS_P_MARKER_H_
