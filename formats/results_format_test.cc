/*
 * Checks the text of the results table from the smallest piece up: single numbers, quoted fields,
 * the header against the column table, then a whole row. The tests share no state and write no
 * file; they compare the strings that results_format returns.
 */
#include "formats/results_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string_view>

namespace anova {

namespace {

TEST(ResultsFormat, NumbersKeepSeventeenDigitsAndMarkWhatIsNotFinite) {
  EXPECT_EQ(results_format::Number(0.1), "0.10000000000000001");
  EXPECT_EQ(results_format::Number(3), "3");
  EXPECT_EQ(results_format::Number(-2.5e-300), "-2.5e-300");
  EXPECT_EQ(results_format::Number(1.0 / 3), "0.33333333333333331");
  EXPECT_EQ(results_format::Number(std::numeric_limits<double>::infinity()), "Inf");
  EXPECT_EQ(results_format::Number(-std::numeric_limits<double>::infinity()), "-Inf");
  EXPECT_EQ(results_format::Number(std::nan("")), "");
  // Every double comes back exactly from its text.
  for (double x : {0.1, 1.0 / 3, 6.02214076e23, 5e-324, 1.7976931348623157e308}) {
    // Compared exactly, without a tolerance: 17 significant digits identify a double, down to the
    // smallest subnormal (5e-324) and up to the largest finite value.
    EXPECT_EQ(std::strtod(results_format::Number(x).c_str(), nullptr), x);
  }
  // The text is printf's "%.17g", written without printf: random bit
  // patterns (every exponent) and random decimals.
  std::mt19937_64 random(20261218);
  // Even rounds take raw bit patterns, odd rounds quotients; the fixed seed makes a failing round
  // repeatable.
  for (int i = 0; i < 200000; ++i) {
    double x = 0;
    if (i % 2 == 0) {
      const uint64_t bits = random();
      std::memcpy(&x, &bits, sizeof x);
      // Number writes "Inf" or an empty text for these, which differs from printf.
      if (!std::isfinite(x)) continue;
    } else {
      // The divisor runs from 1 to 10000, so it is never 0.
      x = static_cast<double>(random() % 10000000) / static_cast<double>(1 + random() % 10000);
    }
    char expected[40];
    std::snprintf(expected, sizeof expected, "%.17g", x);
    // ASSERT stops at the first mismatch instead of reporting up to 200000 of them.
    ASSERT_EQ(results_format::Number(x), expected) << i;
  }
}

TEST(ResultsFormat, FieldsAreQuotedOnlyWhereCsvNeedsIt) {
  EXPECT_EQ(results_format::Field("Angle x Block"), "Angle x Block");
  EXPECT_EQ(results_format::Field("RT,ms"), "\"RT,ms\"");
  EXPECT_EQ(results_format::Field("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(results_format::Field("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(results_format::Row({"a", "", "b"}), "a,,b\n");
}

TEST(ResultsFormat, TheHeaderHasEveryColumnOnce) {
  const std::string header = results_format::Header();
  size_t commas = 0;
  for (char c : header) commas += c == ',';
  // N names are joined by N - 1 commas, which holds as long as no column name contains a comma.
  EXPECT_EQ(commas + 1, std::size(results_format::kColumns));
  std::set<std::string_view> names;
  for (const results_format::Column& column : results_format::kColumns) {
    EXPECT_TRUE(names.insert(column.name).second) << column.name;
    // Exactly one of the two member pointers is set: a column is either text or number.
    EXPECT_NE(column.text == nullptr, column.number == nullptr) << column.name;
  }
  EXPECT_TRUE(header.starts_with("dv,source,df,ss,ms,")) << header;
}

// A row writes its names quoted where CSV needs it, and every number it
// leaves unset as an empty field.
TEST(ResultsFormat, ARowLeavesWhatDoesNotApplyEmpty) {
  SourceResultRow row;
  row.dv = "RT,ms";
  row.source = "Angle x Block";
  row.df = 2;
  row.f = std::numeric_limits<double>::infinity();
  row.n_per_group = 4;
  // The comma inside the quoted "RT,ms" separates nothing. Five empty fields stand between df and
  // F, and four follow n_per_group for the adjusted df columns.
  EXPECT_EQ(results_format::RowText(row),
            "\"RT,ms\",Angle x Block,2,,,,,,Inf,,,,,,,,,,,,,,,4,,,,\n");
}

}  // namespace

}  // namespace anova
