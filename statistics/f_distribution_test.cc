// The engine's F tests: the tail against exact values, the reported df
// problem and the refusal of arguments without a tail.
// References: testdata/f_tail under support (40-digit values of the
// incomplete beta by statistics/testdata/f_tail/exact.py, with R's pf beside
// them), 1E-12 relative on every row; closed forms (I_z(1, 1) = z; I_z(2, 3)
// by the binomial sum; the F(2, n) tail (1 + 2F/n)^(-n/2)). The other
// values are exact.py's too, R's pf shown beside them where it was used
// before.
#include "statistics/f_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/fatal.h"
#include "testing/catch_fatal.h"
#include "testing/csv_table.h"

namespace anova {

namespace {

constexpr double kRelative = 1e-12;

double Relative(double actual, double expected) {
  return std::fabs(actual - expected) / std::fabs(expected);
}

// The F whose incomplete beta argument z = d / (F n + d) is z.
long double FForBetaArgument(long double n, long double d, long double z) {
  return d * (1 / z - 1) / n;
}

}  // namespace

TEST(FTestProbability, AgreesWithExactValuesOnEveryRowOfTheTable) {
  const auto rows = ReadCsv(std::string(STATISTICS_TESTDATA) + "/f_tail/f_tail_exact.csv").rows;
  ASSERT_EQ(rows.size(), 4055u);
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  for (const CsvRow& row : rows) {
    const double p = std::stod(row.at("p_exact"));
    if (p < 1e-300) continue;
    const double tail = FTestProbability(f, std::stod(row.at("f")), std::stod(row.at("df1")),
                                         std::stod(row.at("df2")));
    EXPECT_LE(Relative(tail, p), kRelative)
        << row.at("df1") << "," << row.at("df2") << "," << row.at("f");
  }
  EXPECT_EQ(console.err, "");
}

TEST(FDistribution, EndpointsAndExactCasesOfTheIncompleteBeta) {
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  for (long double a : {0.5L, 1.0L, 3.5L}) {  // I_0(a, 2) = 0, I_1(a, 2) = 1
    f.SetParameters(4, 2 * a);
    EXPECT_EQ(f.UpperTail(std::numeric_limits<long double>::infinity()), 0);
    EXPECT_EQ(f.UpperTail(0), 1);
  }
  f.SetParameters(2, 2);  // I_0.3(1, 1)
  EXPECT_NEAR(static_cast<double>(f.UpperTail(FForBetaArgument(2, 2, 0.3L))), 0.3, 1e-15);
  f.SetParameters(6, 4);  // I_0.4(2, 3)
  EXPECT_NEAR(static_cast<double>(f.UpperTail(FForBetaArgument(6, 4, 0.4L))), 0.5248, 1e-15);
  // Half-integer shapes: the series once stopped at 0.4999997.
  f.SetParameters(1, 1);  // I_0.5(0.5, 0.5)
  EXPECT_NEAR(static_cast<double>(f.UpperTail(FForBetaArgument(1, 1, 0.5L))), 0.5, 1e-15);
}

TEST(FDistribution, IllegalArgumentsHalt) {
  ProblemState problems;
  problems.muted = true;
  StringConsole console;
  FDistribution f(problems, console);
  f.SetParameters(4, -2);  // reported, not fatal; the tail itself refuses
  Fatal fatal = CatchFatal([&] { f.UpperTail(FForBetaArgument(4, -2, 0.5L)); });
  EXPECT_EQ(fatal.status, kStatusConsoleFatal);
  ASSERT_EQ(fatal.lines.size(), 3u);
  EXPECT_EQ(fatal.lines[0], "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(fatal.lines[1],
            "The values of P & Q must be positive.  They are -1.000000000000000E+000 &  "
            "2.000000000000000E+000");
  EXPECT_EQ(fatal.lines[2],
            "The value  of X must be between 0 and 1. It is  5.000000000000000E-001");
  // A negative F puts z above 1.
  f.SetParameters(3, 10);
  fatal = CatchFatal([&] { f.UpperTail(-1); });
  ASSERT_EQ(fatal.lines.size(), 3u);
  EXPECT_EQ(fatal.lines[2],
            "The value  of X must be between 0 and 1. It is  1.428571428571429E+000");
}

// A NaN epsilon from data values near 1E160 once reached the series, whose
// cast of a NaN to a whole number was undefined; every non-finite argument
// meets the refusal.
TEST(FDistribution, NonFiniteArgumentsHaltLikeIllegalOnes) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  struct Case {
    long double df_numer, df_denom, x;
  };
  for (const Case& c : {Case{4, nan, 1}, Case{nan, 4, 1}, Case{4, 4, nan}, Case{4, inf, 1},
                        Case{inf, 4, 1}, Case{nan, nan, nan}}) {
    SCOPED_TRACE(static_cast<double>(c.df_denom));
    f.SetParameters(c.df_numer, c.df_denom);
    Fatal fatal = CatchFatal([&] { f.UpperTail(c.x); });
    ASSERT_FALSE(fatal.lines.empty());
    EXPECT_EQ(fatal.lines[0], "WARNING: Illegal parameters in call to BetaI.");
  }
  EXPECT_EQ(CatchFatal([&] { FTestProbability(f, 2, nan, 10); }).lines[0],
            "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(CatchFatal([&] { FTestProbability(f, std::nan(""), 2, 10); }).lines[0],
            "WARNING: Illegal parameters in call to BetaI.");
  EXPECT_EQ(FTestProbability(f, std::numeric_limits<double>::infinity(), 2, 10), 0.0);
  EXPECT_EQ(console.err, "");
}

TEST(FTestProbability, ReferenceValues) {
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  struct Case {
    double f, df1, df2, p;
  };
  for (const Case& c : {
           Case{1, 1, 1, 0.5}, Case{3, 2, 10, 0.095367431640625},  // closed forms
           Case{4.5, 3, 27, 0.010990462542548478},                 // R: 0.01099046254
           Case{10000, 1, 10, 2.44968955541983e-16},               // R: 2.449689555e-16
           Case{1e-5, 1, 10, 0.99753906701170991},                 // R: 0.9975390670
           Case{13.5, 1, 4, 0.021311641128756727},                 // R: 0.02131164113
           Case{2.7, 1.46, 11.68, 0.11858058455466138},            // fractional df
       }) {
    EXPECT_LE(Relative(FTestProbability(f, c.f, c.df1, c.df2), c.p), kRelative)
        << c.f << " " << c.df1 << " " << c.df2;
  }
  EXPECT_EQ(FTestProbability(f, 10000, 10, 1000), 0.0);   // below the double range
  EXPECT_NEAR(FTestProbability(f, 1, 1, 1), 0.5, 1e-16);  // the series gave 0.4999997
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
  // stop of a finite sum, and a 16-bit whole part of a shape, once gave
  // 0.872 for the second case and a p of -0.447 for the first.
  // Reference: exact.py; R's pf to 10 digits beside each.
  ProblemState problems;
  StringConsole console;
  FDistribution f(problems, console);
  struct Case {
    double f, df1, df2, p;
  };
  for (const Case& c : {
           Case{0.68510, 6, 5999994, 0.66171210073452436},   // R: 0.6617121007
           Case{0.47107, 6, 2999997, 0.83029631683351046},   // R: 0.8302963168
           Case{0.34969, 12, 5999994, 0.97962829749000668},  // R: 0.9796282975
           Case{0.47107, 6, 29997, 0.83028966663218218},     // R: 0.8302896666
           Case{0.34969, 12, 59994, 0.9796241209253076},     // R: 0.9796241209
           Case{2.1, 3, 99999, 0.09789981645977977},         // R: 0.09789981646
       }) {
    EXPECT_LE(Relative(FTestProbability(f, c.f, c.df1, c.df2), c.p), kRelative) << c.df2;
  }
  const double tiny = FTestProbability(f, 10000, 4 * 0.99999507, 1999998 * 0.99999507);
  EXPECT_GE(tiny, 0.0);
  EXPECT_LT(tiny, 1e-6);
}

}  // namespace anova
