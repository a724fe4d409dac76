/*
 * Pins the texts that SignificantText and PText give for chosen numbers, mostly at the edges where
 * their form changes.
 */
#include "outputs/figure_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace anova {

namespace {

// 0.0001 and 0.00009999 lie on either side of the switch to E notation, as 1e9 does at the upper
// end; 9.9996 carries into a new power of ten when rounded.
TEST(FigureNumbers, SignificantDigitsInPlainOrENotation) {
  struct Case {
    double x;
    int digits;
    const char* text;
  } cases[] = {
      {57325.0, 5, "57325"},        {579.4166, 5, "579.42"}, {0.0012345, 3, "0.00123"},
      {9.9996, 4, "10.00"},         {-2.5, 3, "-2.50"},      {35765533.5, 6, "35765534"},
      {1.23456e-12, 3, "1.23E-12"}, {6.02e23, 3, "6.02E23"}, {0.0001, 2, "0.00010"},
      {0.00009999, 2, "1.0E-4"},    {1e9, 3, "1.00E9"},      {0, 4, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(SignificantText(c.x, c.digits), c.text) << c.x;
  EXPECT_EQ(SignificantText(std::numeric_limits<double>::infinity(), 3), "Inf");
  EXPECT_EQ(SignificantText(std::nan(""), 3), "");
}

// 0 and 1 are exact texts without padding, unlike 0.5.
TEST(FigureNumbers, PValuesKeepThreeDigitsAtAnySize) {
  EXPECT_EQ(PText(0.08312), "0.0831");
  EXPECT_EQ(PText(0.0010349), "0.00103");
  EXPECT_EQ(PText(2.1517e-24), "2.15E-24");
  EXPECT_EQ(PText(0.5), "0.500");
  EXPECT_EQ(PText(0), "0");
  EXPECT_EQ(PText(1), "1");
}

}  // namespace

}  // namespace anova
