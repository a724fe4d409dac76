// Byte-exact number forms.
#include "support/number_format.h"

#include <gtest/gtest.h>

// Compares whole strings, so padding, sign and digit count all matter. The cases cover rounding,
// negative zero, numbers wider than their field, and exponents of either sign.
TEST(FixedField, RoundsAlignsAndOverflows) {
  EXPECT_EQ(FixedField(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FixedField(-1.235, 8, 1), "    -1.2");
  EXPECT_EQ(FixedField(1234.6, 8, 0), "    1235");
  EXPECT_EQ(FixedField(0.0, 7, 4), " 0.0000");
  EXPECT_EQ(FixedField(-0.0, 7, 4), " 0.0000");
  EXPECT_EQ(FixedField(123456789.5, 6, 1), "123456789.5");
  EXPECT_EQ(FixedField(1e-9, 12, 5), "     0.00000");
}

TEST(IntField, RightAlignsOrWritesDigitsAlone) {
  EXPECT_EQ(IntField(12, 4), "  12");
  EXPECT_EQ(IntField(-7, 0), "-7");
  EXPECT_EQ(IntField(123456, 4), "123456");
}

TEST(ExpForm, SixteenDigitsAndThreeExponentDigits) {
  EXPECT_EQ(ExpForm(12.5), " 1.250000000000000E+001");
  EXPECT_EQ(ExpForm(-1), "-1.000000000000000E+000");
  EXPECT_EQ(ExpForm(0), " 0.000000000000000E+000");
  // The double nearest 1/3 first departs from the digit 3 at its 17th significant digit, just past
  // the 16 written.
  EXPECT_EQ(ExpForm(1.0 / 3), " 3.333333333333333E-001");
  EXPECT_EQ(ExpForm(9.9999999999999999e99), " 1.000000000000000E+100");
  EXPECT_EQ(ExpForm(-2.5e-300), "-2.500000000000000E-300");
  EXPECT_EQ(ExpForm(12.5).size(), 23u);
}
