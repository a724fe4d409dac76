/*
 * Checks both directions of the mapping by results alone: words to codes, including words that
 * must give none, and codes to the formula text.
 */
#include "design/transformation_names.h"

#include <gtest/gtest.h>

#include <utility>

namespace anova {

namespace {

TEST(TransformationCodeOf, FirstMatchingNameElseANumber) {
  const std::pair<const char*, int32_t> cases[] = {
      {"NONE", 0},    {"lnx", 1},        {"LNX followed by text", 1},
      {"LNSQRX", 2},  {"sqrtx", 3},      {"INVERSE", 4},
      {"RtoZ", 5},    {"ARCSIN(PC)", 6}, {"SQRT(X+.5)", 7},
      {"ln(x+1)", 8}, {"1DIV(X+1)", 9},  {"12", 12},
      {"-3", -3},     {"0", 0},
  };
  for (const auto& [word, code] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(TransformationCodeOf(word), code);
  }
  EXPECT_EQ(TransformationCodeOf("LOG"), std::nullopt);
  // SQRT is only the start of SQRTX and SQRT(X+.5); a word has to contain a whole name to match
  // it.
  EXPECT_EQ(TransformationCodeOf("SQRT"), std::nullopt);
  // The trailing blank spoils the number, so the word is not trimmed first.
  EXPECT_EQ(TransformationCodeOf("12 "), std::nullopt);
}

TEST(TransformationFormula, EachCodeAsTheYAxisWritesIt) {
  EXPECT_EQ(TransformationFormula(0), "");
  EXPECT_EQ(TransformationFormula(1), "ln x");
  EXPECT_EQ(TransformationFormula(6), "2 arcsin \u221A(x/100)");
  EXPECT_EQ(TransformationFormula(8), "ln(x + 1)");
  EXPECT_EQ(TransformationFormula(12), "x + 12");
  // The code's sign becomes the operator, written as U+2212 rather than the ASCII hyphen.
  EXPECT_EQ(TransformationFormula(-3), "x \u2212 3");
}

}  // namespace

}  // namespace anova
