// Fixed-point, integer and exponent number forms.
#include "support/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Formats numbers as text for aligned columns. In FixedField and IntField the width is a minimum:
// shorter numbers are padded with blanks on the left, longer ones are written whole and push the
// column out.
std::string FixedField(double x, int width, int decimals) {
  if (x == 0) x = 0;  // no "-0"
  char text[400];
  int length = std::snprintf(text, sizeof text, "%*.*f", width, decimals, x);
  if (length < 0) return std::string(static_cast<size_t>(width), '?');
  // snprintf returns the length the full text needs, even when it was cut, so a second pass can
  // size the string exactly; the extra character holds the terminating NUL and is then dropped.
  if (static_cast<size_t>(length) >= sizeof text) {
    std::string big(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%*.*f", width, decimals, x);
    big.pop_back();
    return big;
  }
  return std::string(text, static_cast<size_t>(length));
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
  // printf gives the exponent at least two digits, so it is parsed and written again with three:
  // E+01 becomes E+001.
  int exponent = std::atoi(s.c_str() + e + 1);
  if (mantissa.front() != '-') mantissa.insert(mantissa.begin(), ' ');
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return mantissa + tail;
}
