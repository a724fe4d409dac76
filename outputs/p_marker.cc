// Significance markers and magnitude decimals.
#include "outputs/p_marker.h"

namespace anova {

std::string_view PMarker(double p_in) {
  const long double p = p_in;
  if (p <= 0.01L) return "***";
  if (p <= 0.05L) return "**";
  if (p <= 0.10L) return "*";
  // The strictest bound comes first, or 0.995 would stop at a weaker marker. A NaN fails all six
  // comparisons and gets none.
  if (p >= 0.99L) return "???";
  if (p >= 0.95L) return "??";
  if (p >= 0.90L) return "?";
  return "";
}

int MagnitudeDecimals(double x) {
  if (x > 1000) return 1;
  if (x > 100) return 2;
  if (x > 10) return 3;
  if (x > 1) return 4;
  return 5;
}

}  // namespace anova
