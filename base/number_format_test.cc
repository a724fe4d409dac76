// Byte-exact number forms.
#include "base/number_format.h"

#include <gtest/gtest.h>

namespace anova {

// Compares whole strings, padding included, so one blank or digit more or less in any of the three
// number forms fails a check.
TEST(FixedField, RoundsAlignsAndOverflows) {
  EXPECT_EQ(FixedField(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(FixedField(-1.235, 8, 1), "    -1.2");
  EXPECT_EQ(FixedField(1234.6, 8, 0), "    1235");
  EXPECT_EQ(FixedField(0.0, 7, 4), " 0.0000");
  // The sign comes from x < 0, which is false for negative zero, so no "-" is written.
  EXPECT_EQ(FixedField(-0.0, 7, 4), " 0.0000");
  EXPECT_EQ(FixedField(123456789.5, 6, 1), "123456789.5");
  EXPECT_EQ(FixedField(1e-9, 12, 5), "     0.00000");
  // The kept digits 99.9 are followed by a 6: each 9 turns to 0, the carry steps over the point,
  // and a 1 is put in front.
  EXPECT_EQ(FixedField(99.96, 6, 1), " 100.0");
  EXPECT_EQ(FixedField(-9.999, 7, 2), " -10.00");
}

TEST(FixedField, ExactTiesRoundAwayFromZero) {
  EXPECT_EQ(FixedField(100.5, 8, 0), "     101");
  EXPECT_EQ(FixedField(101.5, 8, 0), "     102");
  EXPECT_EQ(FixedField(12.25, 8, 1), "    12.3");
  // 2.125 is exact in binary, so the first dropped digit is a 5 and the kept 2.12 goes up.
  EXPECT_EQ(FixedField(2.125, 8, 2), "    2.13");
  EXPECT_EQ(FixedField(-0.5, 4, 0), "  -1");
  // Not a tie: 2.675 is stored a little below, so it goes down.
  EXPECT_EQ(FixedField(2.675, 5, 2), " 2.67");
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
  EXPECT_EQ(ExpForm(1.0 / 3), " 3.333333333333333E-001");
  EXPECT_EQ(ExpForm(9.9999999999999999e99), " 1.000000000000000E+100");
  EXPECT_EQ(ExpForm(-2.5e-300), "-2.500000000000000E-300");
  EXPECT_EQ(ExpForm(12.5).size(), 23u);
}

}  // namespace anova
