// Exact F tail and critical F.
// References: the 5% critical values are those of standard F tables
// (e.g. 4.9646 for F(1, 10)), to the four decimals given; FUpperTail(x, 2, n)
// has the closed form (1 + 2x/n)^(-n/2).
#include "support/f_tail.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CriticalF, MatchesTablesToFourDecimals) {
  struct Case {
    int df1, df2;
    double expected;
  };
  for (const Case& c : {Case{1, 10, 4.9646}, Case{2, 10, 4.1028}, Case{1, 1, 161.4476},
                        Case{2, 2, 19.0000}, Case{3, 27, 2.9604}}) {
    EXPECT_NEAR(CriticalF(c.df1, c.df2, 0.05), c.expected, 0.00005) << c.df1 << "," << c.df2;
  }
}

TEST(CriticalF, AlphaOutsideTheOpenUnitIntervalGivesZero) {
  EXPECT_EQ(CriticalF(3, 12, 0), 0);
  EXPECT_EQ(CriticalF(3, 12, 1), 0);
  EXPECT_EQ(CriticalF(3, 12, -0.5), 0);
}

TEST(FUpperTail, TwoNumeratorDfHasClosedForm) {
  EXPECT_NEAR(FUpperTail(3, 2, 10), 0.095367431640625, 1e-15);
  for (int n : {1, 2, 3, 7, 30, 101}) {
    for (double x : {0.01, 0.5, 1.0, 3.0, 25.0}) {
      EXPECT_NEAR(FUpperTail(x, 2, n), std::pow(1 + 2 * x / n, -n / 2.0), 1e-14) << x << " " << n;
    }
  }
}

TEST(FUpperTail, AgreesWithOtherKnownValues) {
  // F(1, n) is t squared: P(F(1,1) > 1) = 1/2; P(F(1, 10) > 4.9646) about .05.
  EXPECT_NEAR(FUpperTail(1, 1, 1), 0.5, 1e-15);
  // Reference from R: pf(4.5, 3, 27, lower.tail = FALSE).
  EXPECT_NEAR(FUpperTail(4.5, 3, 27), 0.0109902, 5e-7);
  // Symmetry: P(F(m,n) > x) = 1 - P(F(n,m) > 1/x).
  EXPECT_NEAR(FUpperTail(2.5, 5, 8), 1 - FUpperTail(1 / 2.5, 8, 5), 1e-14);
}

TEST(FUpperTail, DegenerateArgumentsGiveOne) {
  EXPECT_EQ(FUpperTail(0, 3, 4), 1);
  EXPECT_EQ(FUpperTail(-1, 3, 4), 1);
  EXPECT_EQ(FUpperTail(2, 0, 4), 1);
  EXPECT_EQ(FUpperTail(2, 3, 0), 1);
}
