// The number forms of the reports and backup files: the fixed-point field,
// the integer field and the 23-character decimal exponent form.
#ifndef BASE_NUMBER_FORMAT_H_
#define BASE_NUMBER_FORMAT_H_

#include <cstdint>
#include <string>

namespace anova {

// x rounded to `decimals` decimals in fixed-point notation (no point when
// decimals is 0), "-" when negative, right-aligned in `width` characters; a
// number that needs more characters is written whole.
std::string FixedField(double x, int width, int decimals);

// An integer right-aligned in `width` characters; width 0 gives the digits.
std::string IntField(int64_t value, int width);

// Width of the exponent form: sign position, d.ddddddddddddddd, E, sign and
// three exponent digits.
constexpr int kExpFormWidth = 23;
constexpr int kExpFormDigits = 16;

// x with 16 significant digits in the 23-character exponent form: a blank
// (x >= 0) or "-", one digit, ".", 15 digits, "E", "+" or "-", three digits.
// 12.5 gives " 1.250000000000000E+001".
std::string ExpForm(long double x);

}  // namespace anova

#endif  // BASE_NUMBER_FORMAT_H_
