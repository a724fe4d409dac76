// Fixed-point, integer and exponent number forms.
#include "base/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace anova {

namespace {

// Digits printed beyond the kept decimals to decide the rounding: a double
// that is not an exact tie differs from one by far more than 1E-40 of its
// size, so a tie shows as "5" followed by zeros.
constexpr int kGuardDigits = 40;

}  // namespace

std::string FixedField(double x, int width, int decimals) {
  if (std::isnan(x) || std::isinf(x)) {
    std::string text = std::isnan(x) ? "Nan" : (x > 0 ? "+Inf" : "-Inf");
    return std::string(static_cast<size_t>(std::max(width - static_cast<int>(text.size()), 0)),
                       ' ') +
           text;
  }
  // Round half away from zero, as people round by hand (printf would send
  // exact ties such as 100.5 to the even neighbour).
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals + kGuardDigits, std::fabs(x));
  std::string digits(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(digits.data(), digits.size(), "%.*f", decimals + kGuardDigits, std::fabs(x));
  digits.pop_back();
  const size_t point = digits.find('.');
  const size_t keep = decimals > 0 ? point + 1 + static_cast<size_t>(decimals) : point;
  const bool round_up = digits[decimals > 0 ? keep : point + 1] >= '5';
  digits.resize(keep);
  if (round_up) {
    size_t i = digits.size();
    for (;;) {
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        break;
      }
      --i;
      if (digits[i] == '.') continue;
      if (digits[i] == '9') {
        digits[i] = '0';
        continue;
      }
      ++digits[i];
      break;
    }
  }
  if (x < 0) digits.insert(digits.begin(), '-');
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string IntField(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

std::string ExpForm(long double x) {
  if (std::isnan(x)) return std::string(kExpFormWidth - 3, ' ') + "Nan";
  if (std::isinf(x)) return std::string(kExpFormWidth - 4, ' ') + (x > 0 ? "+Inf" : "-Inf");
  // printf rounds to 16 significant digits and carries into the exponent.
  char text[64];
  std::snprintf(text, sizeof text, "%.*LE", kExpFormDigits - 1, x);
  std::string s(text);
  size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  int exponent = std::atoi(s.c_str() + e + 1);
  if (mantissa.front() != '-') mantissa.insert(mantissa.begin(), ' ');
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + tail;
}

}  // namespace anova
