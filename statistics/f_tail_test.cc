// F tail and critical F.
// References: testdata/f_tail (40-digit values of the incomplete beta and
// of the critical F, with R's pf and qf beside them; see its README), to
// 1E-12 relative on every row; the 5% critical values of standard F tables
// (e.g. 4.9646 for F(1, 10)) to the four decimals given; FUpperTail(x, 2, n)
// has the closed form (1 + 2x/n)^(-n/2).
#include "statistics/f_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "testing/csv_table.h"

namespace anova {

namespace {

const std::string kFTailDir = std::string(STATISTICS_TESTDATA) + "/f_tail";
constexpr double kRelative = 1e-12;
constexpr double kSmallestTail = 1e-300;

double Relative(double actual, double expected) {
  return std::fabs(actual - expected) / std::fabs(expected);
}

bool WholeNumber(double df) { return df == std::floor(df); }

TEST(FUpperTail, AgreesWithExactValuesOnEveryWholeDfRowOfTheTable) {
  const auto rows = ReadCsv(kFTailDir + "/f_tail_exact.csv").rows;
  ASSERT_EQ(rows.size(), 4055u);
  int compared = 0;
  for (const CsvRow& row : rows) {
    const double df1 = std::stod(row.at("df1")), df2 = std::stod(row.at("df2"));
    const double p = std::stod(row.at("p_exact"));
    if (!WholeNumber(df1) || !WholeNumber(df2) || p < kSmallestTail) continue;
    const double f = std::stod(row.at("f"));
    EXPECT_LE(Relative(FUpperTail(f, static_cast<int32_t>(df1), static_cast<int32_t>(df2)), p),
              kRelative)
        << df1 << "," << df2 << "," << row.at("f");
    ++compared;
  }
  EXPECT_GT(compared, 1500);
}

TEST(FUpperTailExtended, AgreesWithExactValuesOnEveryRowOfTheTable) {
  const auto rows = ReadCsv(kFTailDir + "/f_tail_exact.csv").rows;
  ASSERT_EQ(rows.size(), 4055u);
  for (const CsvRow& row : rows) {
    const double p = std::stod(row.at("p_exact"));
    if (p < kSmallestTail) continue;
    const long double tail = FUpperTailExtended(std::stod(row.at("f")), std::stod(row.at("df1")),
                                                std::stod(row.at("df2")));
    EXPECT_LE(Relative(static_cast<double>(tail), p), kRelative)
        << row.at("df1") << "," << row.at("df2") << "," << row.at("f");
  }
}

TEST(CriticalF, AgreesWithExactValuesOnEveryRowOfTheTable) {
  const auto rows = ReadCsv(kFTailDir + "/critical_f_exact.csv").rows;
  ASSERT_EQ(rows.size(), 2023u);
  for (const CsvRow& row : rows) {
    const double expected = std::stod(row.at("f_exact"));
    const double f =
        CriticalF(std::stoi(row.at("df1")), std::stoi(row.at("df2")), std::stod(row.at("alpha")));
    EXPECT_LE(Relative(f, expected), kRelative)
        << row.at("df1") << "," << row.at("df2") << "," << row.at("alpha");
  }
}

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

// Boost's inverse incomplete beta throws for the median of F(10, 10) and is
// far off for (4, 1) at 1E-12; the bracket around the guess mends both.
TEST(CriticalF, WhereBoostsQuantileFailsTheRootIsStillFound) {
  EXPECT_LE(Relative(CriticalF(10, 10, 0.5), 1), kRelative);
  EXPECT_LE(Relative(CriticalF(4, 1, 1e-12), 5.6250000000000002e+23), kRelative);
  // P(F(2, 2) > x) = 1 / (1 + x).
  EXPECT_LE(Relative(CriticalF(2, 2, 1e-12), 1e12 - 1), kRelative);
}

TEST(CriticalF, AlphaOutsideTheOpenUnitIntervalGivesZero) {
  EXPECT_EQ(CriticalF(3, 12, 0), 0);
  EXPECT_EQ(CriticalF(3, 12, 1), 0);
  EXPECT_EQ(CriticalF(3, 12, -0.5), 0);
  EXPECT_EQ(CriticalF(3, 12, std::nan("")), 0);
}

TEST(CriticalF, DfBelowOneHasNoCriticalValue) {
  EXPECT_TRUE(std::isnan(CriticalF(0, 12, 0.05)));
  EXPECT_TRUE(std::isnan(CriticalF(3, 0, 0.05)));
}

TEST(CriticalF, ARootBeyondTheDoubleRangeIsInfinite) {
  // P(F(1, 1) > x) is about 2 / (pi sqrt(x)): 1E-300 needs x near 4E599.
  EXPECT_EQ(CriticalF(1, 1, 1e-300), std::numeric_limits<double>::infinity());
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
  // 40-digit value (testdata/f_tail/exact.py); R's pf gives 0.01099046254.
  EXPECT_LE(Relative(FUpperTail(4.5, 3, 27), 0.010990462542548478), kRelative);
  // Symmetry: P(F(m,n) > x) = 1 - P(F(n,m) > 1/x).
  EXPECT_NEAR(FUpperTail(2.5, 5, 8), 1 - FUpperTail(1 / 2.5, 8, 5), 1e-14);
}

// The F of 1000 that the driver gives a source over a zero error mean square
// had its tail computed as 1 - P(F <= x), which came out as -1.08E-19 for
// (3, 101) df and printed as -0.000.
TEST(FUpperTail, TailOfAnFOf1000IsItsTinyPositiveValueNotANegativeDifference) {
  const double p = FUpperTail(1000, 3, 101);
  EXPECT_GE(p, 0.0);
  EXPECT_LE(Relative(p, 6.2754718827830825e-75), kRelative);  // exact.py
}

TEST(FUpperTail, DegenerateArgumentsGiveOne) {
  EXPECT_EQ(FUpperTail(0, 3, 4), 1);
  EXPECT_EQ(FUpperTail(-1, 3, 4), 1);
  EXPECT_EQ(FUpperTail(2, 0, 4), 1);
  EXPECT_EQ(FUpperTail(2, 3, 0), 1);
}

TEST(FUpperTailExtended, EveryTailLiesInTheUnitIntervalAndNaNOutsideTheDomain) {
  EXPECT_EQ(FUpperTailExtended(0, 2.5L, 7.5L), 1);
  EXPECT_EQ(FUpperTailExtended(-3, 2.5L, 7.5L), 1);
  EXPECT_EQ(FUpperTailExtended(std::numeric_limits<long double>::infinity(), 2.5L, 7.5L), 0);
  EXPECT_EQ(FUpperTailExtended(1E300L, 1E7L, 1E7L), 0);  // underflows extended precision
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  for (auto [x, df1, df2] :
       {std::tuple{nan, 2.0L, 3.0L}, std::tuple{1.0L, 0.0L, 3.0L}, std::tuple{1.0L, 2.0L, -1.0L},
        std::tuple{1.0L, inf, 3.0L}, std::tuple{1.0L, 2.0L, nan}}) {
    EXPECT_TRUE(std::isnan(FUpperTailExtended(x, df1, df2))) << static_cast<double>(df1);
  }
}

// Noncentralities from 40-digit sums of the noncentral F's Poisson series
// (testdata/f_tail/noncentral_exact.py), solved to 1E-30; R's
// pf(..., ncp = lambda) stops its series at 1E-9, and its roots lie up to
// 1.5E-8 away from these. Chi-square tails from R 4.2.2's
// pchisq(x, df, lower.tail = FALSE).
TEST(NoncentralityForLevel, BoundsOfANinetyPercentIntervalAgreeWithR) {
  struct Case {
    double f, df1, df2, lower, upper;
  };
  for (const Case& c : {Case{4.5, 2, 20, 0.61539665034519552, 21.67868603102346},
                        Case{1.2, 3, 12, 0, 10.407798437459767},
                        Case{50, 1, 100, 27.21594391796739, 79.10267995657891},
                        Case{0.3, 4, 40, 0, 2.2630325208125278},
                        Case{9.25, 2.5, 37.5, 7.1803258883185177, 42.6678839709222},
                        Case{200, 6, 300, 1004.720146030136, 1399.031520316571},
                        Case{3, 1, 5, 0, 12.416379503222537}}) {
    const double lower = NoncentralityForLevel(c.f, c.df1, c.df2, 0.95);
    const double upper = NoncentralityForLevel(c.f, c.df1, c.df2, 0.05);
    if (c.lower == 0) {
      EXPECT_EQ(lower, 0) << c.f;
    } else {
      EXPECT_LE(Relative(lower, c.lower), 1E-12) << c.f;
    }
    EXPECT_LE(Relative(upper, c.upper), 1E-12) << c.f;
  }
  EXPECT_TRUE(
      std::isnan(NoncentralityForLevel(std::numeric_limits<double>::infinity(), 2, 3, 0.05)));
  EXPECT_TRUE(std::isnan(NoncentralityForLevel(2, 0, 3, 0.05)));
  // An F whose noncentrality would pass what Boost's series can count (it
  // threw there) has no bounds, rather than ending the program.
  EXPECT_TRUE(std::isnan(NoncentralityForLevel(7E30, 2, 9, 0.05)));
  EXPECT_TRUE(std::isnan(NoncentralityForLevel(3E9, 2, 1000, 0.95)));
}

TEST(ChiSquareUpperTail, AgreesWithR) {
  EXPECT_LE(Relative(ChiSquareUpperTail(5.3, 2), 0.070651213060429596), 1E-13);
  EXPECT_LE(Relative(ChiSquareUpperTail(40, 9), 7.5985252294642758e-06), 1E-13);
  EXPECT_EQ(ChiSquareUpperTail(0, 14), 1);
  EXPECT_EQ(ChiSquareUpperTail(std::numeric_limits<double>::infinity(), 3), 0);
  EXPECT_TRUE(std::isnan(ChiSquareUpperTail(2, 0)));
}

}  // namespace

}  // namespace anova
