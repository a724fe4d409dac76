#include "formats/results_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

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
    EXPECT_EQ(std::strtod(results_format::Number(x).c_str(), nullptr), x);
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
  size_t commas = 0;
  for (char c : results_format::kColumns) commas += c == ',';
  EXPECT_EQ(commas + 1, results_format::kColumnCount);
}

}  // namespace

}  // namespace anova
