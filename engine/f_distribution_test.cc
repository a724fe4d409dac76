// Incomplete beta, log gamma and the F tail.
// References: closed forms (I_x(1,1) = x; I_x(2,3) by the binomial sum;
// the F(2, n) tail (1 + 2F/n)^(-n/2)); R 4.x for pf() values, shown beside
// each; ln Gamma(0.5) = ln sqrt(pi), ln Gamma(10) = ln 362880.
#include "engine/f_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/fatal.h"
#include "testing/catch_fatal.h"

TEST(LogGamma, KnownValues) {
  EXPECT_NEAR(static_cast<double>(LogGamma(1)), 0, 2e-14);  // the six-term series' own error
  EXPECT_NEAR(static_cast<double>(LogGamma(2)), 0, 2e-14);
  EXPECT_NEAR(static_cast<double>(LogGamma(0.5)), 0.5723649429247001, 1e-10);
  EXPECT_NEAR(static_cast<double>(LogGamma(10)), 12.801827480081469, 1e-10);
}

TEST(BetaI, EndpointsAndExactCases) {
  for (long double a : {0.5L, 1.0L, 3.5L}) {
    EXPECT_EQ(BetaI(a, 2, 0), 0);
    EXPECT_EQ(BetaI(a, 2, 1), 1);
  }
  EXPECT_NEAR(static_cast<double>(BetaI(1, 1, 0.3L)), 0.3, 1e-12);
  EXPECT_NEAR(static_cast<double>(BetaI(2, 3, 0.4L)), 0.5248, 1e-12);
  // Half-integer q: the series stops at its tolerance, just short of 1/2.
  double half = static_cast<double>(BetaI(0.5L, 0.5L, 0.5L));
  EXPECT_LT(half, 0.5);
  EXPECT_NEAR(half, 0.4999997, 5e-7);
}

TEST(BetaI, IllegalArgumentsHalt) {
  Fatal fatal = CatchFatal([] { BetaI(-1, 2, 0.5L); });
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  ASSERT_EQ(fatal.lines.size(), 3u);
  EXPECT_EQ(fatal.lines[0], "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(fatal.lines[1],
            "The values of P & Q must be positive.  They are -1.000000000000000E+000 &  "
            "2.000000000000000E+000");
  EXPECT_EQ(fatal.lines[2],
            "The value  of X must be between 0 and 1. It is  5.000000000000000E-001");
}

// A NaN epsilon from data values near 1E160 once reached the series, whose
// cast of a NaN to a whole number is undefined; now every non-finite
// argument meets the refusal.
TEST(BetaI, NonFiniteArgumentsHaltLikeIllegalOnes) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double p, q, x;
  };
  for (const Case& c : {Case{nan, 2, 0.5L}, Case{2, nan, 0.5L}, Case{2, 2, nan}, Case{inf, 2, 0.5L},
                        Case{2, inf, 0.5L}, Case{nan, nan, nan}}) {
    SCOPED_TRACE(static_cast<double>(c.p));
    Fatal fatal = CatchFatal([&] { BetaI(c.p, c.q, c.x); });
    ASSERT_FALSE(fatal.lines.empty());
    EXPECT_EQ(fatal.lines[0], "WARNING: Illegal parameters in call to BetaI.");
  }
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  EXPECT_EQ(CatchFatal([&] { FTestProbability(f, 2, nan, 10); }).lines[0],
            "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(CatchFatal([&] { FTestProbability(f, std::nan(""), 2, 10); }).lines[0],
            "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(FTestProbability(f, std::numeric_limits<double>::infinity(), 2, 10), 0.0);
}

TEST(FTestProbability, ReferenceValues) {
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  struct Case {
    double f, df1, df2, p, tolerance;
  };
  for (const Case& c : {
           // pf(F, df1, df2, lower.tail = FALSE) in R unless said otherwise;
           // the tolerance allows for the series' relative stop at 1E-6.
           Case{1, 1, 1, 0.5, 1e-6}, Case{3, 2, 10, 0.095367431640625, 1e-9},  // closed form
           Case{4.5, 3, 27, 0.01099046254, 1e-7},
           Case{10000, 1, 10, 2.449689555e-16, 1e-19},  // the complement keeps ~19 digits
           Case{1e-5, 1, 10, 0.9975390670, 1e-6}, Case{13.5, 1, 4, 0.02131164113, 1e-7},
           Case{2.7, 1.46, 11.68, 0.1185805846, 1e-6},  // fractional df
       }) {
    EXPECT_NEAR(FTestProbability(f, c.f, c.df1, c.df2), c.p, c.tolerance)
        << c.f << " " << c.df1 << " " << c.df2;
  }
  EXPECT_EQ(FTestProbability(f, 10000, 10, 1000), 0.0);
  EXPECT_LT(FTestProbability(f, 1, 1, 1), 0.5);  // 0.4999997...
  EXPECT_EQ(console.err, "");
}

TEST(FTestProbability, NonPositiveDfIsReportedNotFatal) {
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  EXPECT_EQ(FTestProbability(f, 2, 0, 5), 1.0);
  EXPECT_EQ(problems.last_code, 4);
  EXPECT_EQ(console.err,
            "   Warning:  Non-positive degrees of freedom in F distribution:       0.00       "
            "5.00\n");
  problems.muted = true;
  console.err.clear();
  FTestProbability(f, 2, 3, -1);
  EXPECT_EQ(console.err, "");
}

TEST(FTestProbability, LargeDenominatorDfOfBigStudies) {
  // The denominator df of studies with a million subjects. A term-by-term
  // stop of the finite sum, and a 16-bit whole part of q, gave 0.872 for
  // the second case and a p of -0.447 for the first.
  // Reference: R, pf(F, df1, df2, lower.tail = FALSE).
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  struct Case {
    double f, df1, df2, p;
  };
  for (const Case& c :
       {Case{0.68510, 6, 5999994, 0.6617121007}, Case{0.47107, 6, 2999997, 0.8302963168},
        Case{0.34969, 12, 5999994, 0.9796282975}, Case{0.47107, 6, 29997, 0.8302896666},
        Case{0.34969, 12, 59994, 0.9796241209}, Case{2.1, 3, 99999, 0.09789981646}}) {
    EXPECT_NEAR(FTestProbability(f, c.f, c.df1, c.df2), c.p, 2e-6 * c.p) << c.df2;
  }
  const double tiny = FTestProbability(f, 10000, 4 * 0.99999507, 1999998 * 0.99999507);
  EXPECT_GE(tiny, 0.0);
  EXPECT_LT(tiny, 1e-6);
}
