// Numbers as the plots' captions and the study page show them: to a given
// number of significant digits in plain decimals where that is readable,
// else in E notation; p values to three significant digits.
#ifndef OUTPUTS_FIGURE_NUMBERS_H_
#define OUTPUTS_FIGURE_NUMBERS_H_

#include <string>

namespace anova {

// x to `digits` significant digits: plain decimals for magnitudes from 1E-4
// up to 1E9 ("57325.0", "0.00123"), else E notation ("1.23E-12"); "Inf"
// and "-Inf" as such, and nothing for NaN (nothing computed).
std::string SignificantText(double x, int digits);

// A p value to three significant digits ("0.0832", "0.00103", "2.15E-24");
// 0 and 1 as "0" and "1".
std::string PText(double p);

}  // namespace anova

#endif  // OUTPUTS_FIGURE_NUMBERS_H_
