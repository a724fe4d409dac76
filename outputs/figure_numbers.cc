// Significant-digit texts for the figures and the study page.
#include "outputs/figure_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace anova {

std::string SignificantText(double x, int digits) {
  // Blank where nothing could be computed, as in the results file.
  if (std::isnan(x)) return "";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  if (x == 0) return "0";
  char text[64];
  const double magnitude = std::fabs(x);
  if (magnitude >= 1e-4 && magnitude < 1e9) {
    // Rounding may carry into the next power of ten (9.9996 to 4 digits),
    // which then needs one decimal less.
    char probe[64];
    std::snprintf(probe, sizeof probe, "%.*e", digits - 1, magnitude);
    const int exponent = std::atoi(std::strchr(probe, 'e') + 1);
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), x);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*E", digits - 1, x);
  // "1.23E-12", not "1.23E-012" or "1.23E+09".
  std::string out = text;
  const size_t e = out.find('E');
  std::string exponent = out.substr(e + 1);
  const bool negative = exponent[0] == '-';
  exponent.erase(0, 1);
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return out.substr(0, e + 1) + (negative ? "-" : "") + exponent;
}

std::string PText(double p) {
  if (p == 0 || p == 1) return p == 0 ? "0" : "1";
  return SignificantText(p, 3);
}

}  // namespace anova
