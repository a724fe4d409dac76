// The multivariate tests: the F approximations from given roots against
// R's car (testdata/multivariate, made by make_roots.R), the identities
// they must keep, and the roots of a study small enough to work by hand.
#include "statistics/multivariate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "formats/data_file_reader.h"
#include "pass/subject_pass.h"
#include "statistics/summary.h"
#include "testing/csv_table.h"
#include "testing/test_design.h"

namespace anova {

namespace {

const char* const kTestNames[] = {"Pillai", "Wilks", "Hotelling-Lawley", "Roy"};

std::vector<long double> RootsOf(const std::string& text) {
  std::vector<long double> roots;
  std::stringstream fields(text);
  for (std::string field; std::getline(fields, field, ';');) roots.push_back(std::stold(field));
  return roots;
}

void ExpectNumber(double ours, const std::string& theirs, double relative,
                  const std::string& where) {
  if (theirs == "NA") {
    EXPECT_TRUE(std::isnan(ours)) << where << ": " << ours << " where R has none";
    return;
  }
  const double expected = std::stod(theirs);
  EXPECT_LE(std::fabs(ours - expected), relative * std::fabs(expected))
      << where << ": " << ours << " vs " << theirs;
}

// Runs the pass and the summary, with the statistics beyond the table, over
// a whole data file's text.
AnalysisResults Analyse(const AnalysedDesign& design, const std::string& data, bool unequal,
                        bool jkn = false) {
  StringConsole console;
  Notepad notepad(console);
  auto file = TextReader::FromText(data, "t.RPT");
  DataFileReader subjects(*file, DataFileReader::Rules::kEngine);
  const DataHeader header = subjects.ReadHeader(notepad);
  AnalysisResults results;
  Allocate(design, results);
  SubjectSums sums = SubjectDataPass(design, header, subjects);
  SummaryModes modes;
  modes.further = true;
  modes.unequal = unequal;
  modes.jkn_mode = jkn;
  Summarize(design, SourceCatalogue(design), std::move(sums), modes, console, results);
  return results;
}

}  // namespace

// Every case of roots.csv: s = 1 (every F exact), s = 2 (Rao's F exact),
// s > 2, and an error df equal to k, where the Hotelling-Lawley F has no
// positive df2. car's values in double precision are within 1E-14 of
// exact ones here; the tail within 1E-12.
TEST(TestsFromRoots, AgreeWithCar) {
  const auto rows = ReadCsv(std::string(STATISTICS_TESTDATA) + "/multivariate/roots.csv").rows;
  ASSERT_EQ(rows.size(), 48u);
  for (size_t i = 0; i < rows.size(); i += kMultivariateStatistics) {
    const CsvRow& first = rows[i];
    const MultivariateTests tests =
        TestsFromRoots(RootsOf(first.at("roots")), std::stoi(first.at("k")),
                       std::stoi(first.at("h")), std::stoi(first.at("n")));
    for (int t = 0; t < kMultivariateStatistics; ++t) {
      const CsvRow& row = rows[i + static_cast<size_t>(t)];
      ASSERT_EQ(row.at("test"), kTestNames[t]);
      const std::string where = row.at("roots") + " k " + row.at("k") + " h " + row.at("h") +
                                " n " + row.at("n") + " " + kTestNames[t];
      const MultivariateTest& test = tests[static_cast<size_t>(t)];
      ExpectNumber(test.Value, row.at("value"), 1e-14, where + " value");
      ExpectNumber(test.F, row.at("F"), 1e-13, where + " F");
      ExpectNumber(test.DF1, row.at("df1"), 1e-15, where + " df1");
      ExpectNumber(test.DF2, row.at("df2"), 1e-15, where + " df2");
      ExpectNumber(test.P, row.at("p"), 1e-12, where + " p");
    }
  }
}

// With one root every F is root (n - k + 1) / max(k, h), the same for all
// four to the last bit, even for a root so small that Wilks' lambda^-1 - 1
// taken by subtraction would keep only a few digits; and an F on 2 and n df
// has the tail (1 + 2F/n)^(-n/2).
TEST(TestsFromRoots, OneRootGivesOneExactF) {
  struct Case {
    long double root;
    int32_t k, h, n;
  };
  for (const Case& c :
       {Case{1e-12L, 3, 1, 40}, Case{0.7L, 1, 1, 12}, Case{2, 2, 1, 5}, Case{1e6L, 1, 4, 9}}) {
    const long double roots[] = {c.root};
    const MultivariateTests tests = TestsFromRoots(roots, c.k, c.h, c.n);
    const double df1 = std::max(c.k, c.h);
    const double df2 = c.n - c.k + 1;
    const double f = static_cast<double>(c.root * df2 / df1);
    for (const MultivariateTest& test : tests) {
      EXPECT_EQ(test.F, f) << static_cast<double>(c.root);
      EXPECT_EQ(test.DF1, df1);
      EXPECT_EQ(test.DF2, df2);
      EXPECT_EQ(test.P, tests[kPillai].P);
    }
    if (df1 == 2) {
      EXPECT_NEAR(tests[kRoy].P, std::pow(1 + 2 * f / df2, -df2 / 2), 1e-15);
    }
  }
}

// Rao's F for two hypothesis df is the exact (1 / sqrt(lambda) - 1)
// (n - k + 1) / k on 2k and 2 (n - k + 1) df; and Pillai's F keeps its
// digits where V is within 1E-9 of s (s - V summed from the roots).
TEST(TestsFromRoots, KeepsTheExactFormsAndTheirDigits) {
  const long double roots[] = {3.5L, 0.25L};
  const int32_t k = 4, n = 17;
  const MultivariateTests tests = TestsFromRoots(roots, k, 2, n);
  const double lambda = 1 / (4.5 * 1.25);
  EXPECT_NEAR(tests[kWilks].Value, lambda, 1e-16);
  EXPECT_NEAR(tests[kWilks].F, (1 / std::sqrt(lambda) - 1) * (n - k + 1) / k, 1e-14);
  EXPECT_EQ(tests[kWilks].DF1, 2 * k);
  EXPECT_EQ(tests[kWilks].DF2, 2 * (n - k + 1));

  // Roots of 1E9 and 2E9: V = 2 - 1.5E-9 (to 1E-18), and Pillai's F is
  // (2n' + s + 1) / (2m + s + 1) V / (s - V) with n' = (n - k - 1) / 2,
  // m = (|k - h| - 1) / 2.
  const long double large[] = {1e9L, 2e9L};
  const MultivariateTests pillai = TestsFromRoots(large, 3, 2, 20);
  const long double complement = 1 / (1 + 1e9L) + 1 / (1 + 2e9L);
  const long double expected =
      (20.0L - 3 - 1 + 2 + 1) / (0 + 2 + 1) * (2 - complement) / complement;
  EXPECT_NEAR(pillai[kPillai].F, static_cast<double>(expected), 1e-14 * expected);
}

// One within-subjects factor of three levels and two groups of two,
// subjects in cyclic order, every value offset by 10. The difference
// scores (y2 - y1, y3 - y1) are (1, 2), (3, 4) in group 1 and (2, 5),
// (4, 3) in group 2: group means (2, 3) and (3, 4), pooled within-groups
// sums of squares and products E = 4 I on n = 2 df (k = 2).
// - A (the within factor): H is the unweighted grand mean (2.5, 3.5) over
//   Q = (1/2)^2 (1/2 + 1/2), root tr(E^-1 H) = 4 (6.25 + 12.25) / 4 = 18.5,
//   F = 18.5 (2 - 2 + 1) / 2 = 9.25 on 2 and 1 df.
// - AB: the group difference (-1, -1) over Q = 1/2 + 1/2, root
//   (1 + 1) / 4 = 0.5, F = 0.25 on 2 and 1 df: V = 1/3, lambda = 2/3, and
//   p = (1 + 2 F)^(-1/2).
// The mode for unequal groups gives the same (to rounding).
TEST(MultivariateTester, TwoGroupsWorkedByHand) {
  const AnalysedDesign design = MakeDesign({3}, {2}, 1);
  for (bool unequal : {false, true}) {
    const AnalysisResults results = Analyse(
        design, " 2 3 1\n 10\n 11\n 12\n 10\n 12\n 15\n 10\n 13\n 14\n 10\n 14\n 13\n", unequal);
    const std::vector<SourceStatistics>& further = results.dv[1].Further;
    const MultivariateTests& a = further[2].Multivariate;
    const MultivariateTests& ab = further[4].Multivariate;
    EXPECT_NEAR(a[kRoy].Value, 18.5, 1e-12) << unequal;
    EXPECT_NEAR(a[kHotellingLawley].Value, 18.5, 1e-12);
    EXPECT_NEAR(a[kPillai].Value, 18.5 / 19.5, 1e-14);
    EXPECT_NEAR(a[kWilks].F, 9.25, 1e-12);
    EXPECT_EQ(a[kWilks].DF2, 1);
    EXPECT_NEAR(ab[kPillai].Value, 1.0 / 3, 1e-14) << unequal;
    EXPECT_NEAR(ab[kWilks].Value, 2.0 / 3, 1e-14);
    EXPECT_NEAR(ab[kRoy].F, 0.25, 1e-13);
    EXPECT_NEAR(ab[kRoy].P, 1 / std::sqrt(1.5), 1e-13);
    // The Mean and the between-subjects source have no tests.
    for (int32_t s : {1, 3}) {
      for (const MultivariateTest& test : further[static_cast<size_t>(s)].Multivariate) {
        EXPECT_TRUE(std::isnan(test.Value) && std::isnan(test.P)) << s;
      }
    }
  }
}

// Under -JKN the error matrix is scaled as the error terms' mean squares
// are, by (n - 1)^2: every root is divided by it (n = 4 here).
TEST(MultivariateTester, UnderJknTheErrorMatrixIsScaledAsTheErrorTerms) {
  const AnalysedDesign design = MakeDesign({3}, {}, 1);
  const std::string data = " 1 3 1\n 1\n 2\n 4\n 3\n 3\n 5\n 2\n 5\n 6\n 4\n 4\n 9\n";
  const MultivariateTests plain = Analyse(design, data, false).dv[1].Further[2].Multivariate;
  const MultivariateTests jkn = Analyse(design, data, false, true).dv[1].Further[2].Multivariate;
  EXPECT_GT(plain[kRoy].Value, 0.1);
  EXPECT_NEAR(jkn[kRoy].Value, plain[kRoy].Value / 9, 1e-14 * plain[kRoy].Value);
  EXPECT_NEAR(jkn[kRoy].F, plain[kRoy].F / 9, 1e-14 * plain[kRoy].F);
}

// No tests where the error matrix is singular: three subjects for a factor
// of four levels (error df 2 below k = 3), and a factor whose second level
// is the first plus 0.2 for every subject (no variation in that contrast
// but the decimals' rounding in binary, which here leaves the error
// matrix's factor a positive pivot of about 4E-17 of the largest variance:
// roots of 1E16 from rounding alone).
TEST(MultivariateTester, ASingularErrorMatrixLeavesTheTestsEmpty) {
  for (const auto& [levels, data] :
       {std::pair{4, std::string(" 1 4 1\n 1\n 2\n 4\n 3\n 2\n 2\n 5\n 1\n 3\n 5\n 6\n 4\n")},
        std::pair{3, std::string(" 1 3 1\n 1.1\n 1.3\n 7\n 2.2\n 2.4\n 4\n 3.3\n 3.5\n 1\n"
                                 " 4.6\n 4.8\n 8\n 0.7\n 0.9\n 5\n")}}) {
    const AnalysisResults results = Analyse(MakeDesign({levels}, {}, 1), data, false);
    for (const MultivariateTest& test : results.dv[1].Further[2].Multivariate) {
      EXPECT_TRUE(std::isnan(test.Value) && std::isnan(test.F) && std::isnan(test.DF1) &&
                  std::isnan(test.DF2) && std::isnan(test.P))
          << levels;
    }
    // The univariate tests are there all the same.
    EXPECT_FALSE(std::isnan(results.dv[1].Further[2].PValue)) << levels;
  }
}

}  // namespace anova
