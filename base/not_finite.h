// What both programs say when a result of the analysis is not a finite
// number. Data values of about 1E154 and beyond square to infinity in double
// precision, and infinity less infinity is undefined (NaN); both programs
// refuse such a result before anything is written, naming the DV.
#ifndef BASE_NOT_FINITE_H_
#define BASE_NOT_FINITE_H_

#include <cmath>
#include <string>
#include <string_view>

namespace anova {

// "+Inf", "-Inf" or "NaN", for a value that is not finite.
inline std::string NotFiniteText(double x) {
  if (std::isnan(x)) return "NaN";
  return x > 0 ? "+Inf" : "-Inf";
}

// The second line of the refusal, for the DV named.
inline std::string NotFiniteAdvice(std::string_view dv) {
  return "The values of DV " + std::string(dv) +
         " are too large for this program's arithmetic (their squares and sums must stay below "
         "about 1E308); rescale them, for example to other units, or correct a mistyped value.";
}

}  // namespace anova

#endif  // BASE_NOT_FINITE_H_
