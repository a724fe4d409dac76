// The APA lines' text, worked by hand: how each number is rounded and
// shown, and what is left out where the data leave a value undefined.
#include "outputs/apa_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace anova {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ApaLines, EachNumberIsShownAsAPaperPrintsIt) {
  struct Case {
    ApaFacts facts;
    std::string text;
  };
  const std::vector<Case> cases = {
      // Whole df; F with two decimals; p below .001.
      {{1, 14, 27.370723514211861, 0.00012701384962796335, 0.66159644282772445, 0.36944104073488215,
        0.79937099945642065, false},
       "F(1, 14) = 27.37, p < .001, \u03B7p\u00B2 = .66, 90% CI [.37, .80]"},
      // Corrected df with two decimals, and the line says so.
      {{1.8177043880252208, 25.447861432353093, 98.935002863592842, 2.1877653995561819e-12,
        0.87603489046784089, 0.79632293910058338, 0.91586459239915841, true},
       "F(1.82, 25.45) = 98.94, p < .001, \u03B7p\u00B2 = .88, 90% CI [.80, .92] "
       "(Greenhouse-Geisser corrected)"},
      // p with three decimals and no leading zero; .001 itself is shown;
      // a bound of 0 is .00; F below 1 keeps its zero.
      {{2, 28, 0.45500, 0.0826289, 0.0315, 0, 0.151, false},
       "F(2, 28) = 0.46, p = .083, \u03B7p\u00B2 = .03, 90% CI [.00, .15]"},
      {{2, 28, 7.6, 0.001, 0.35, 0.1, 0.5, false},
       "F(2, 28) = 7.60, p = .001, \u03B7p\u00B2 = .35, 90% CI [.10, .50]"},
      {{2, 28, 7.7, 0.000999, 0.35, 0.1, 0.5, false},
       "F(2, 28) = 7.70, p < .001, \u03B7p\u00B2 = .35, 90% CI [.10, .50]"},
      // Ties round away from zero, whatever the last bits of the value
      // (6.125 computed one way or another); p of almost 1.
      {{2, 6, 6.1249999999999885, 0.99951, 0.675, 0.06499999999999999, 0.835, false},
       "F(2, 6) = 6.13, p = 1.000, \u03B7p\u00B2 = .68, 90% CI [.07, .84]"},
      {{2, 6, 6.1250000000000089, 0.0355, 0.665, 0.055, 0.845, false},
       "F(2, 6) = 6.13, p = .036, \u03B7p\u00B2 = .67, 90% CI [.06, .85]"},
      // An F without error: infinite, its effect size 1 and no interval.
      {{1, 2, kInf, 0, 1, kNaN, kNaN, false}, "F(1, 2) = \u221E, p < .001, \u03B7p\u00B2 = 1.00"},
      // No variation at all: no ratio and no effect size, the p value of
      // the report's clamped ratio.
      {{0.2, 0.8, kNaN, 0.768774656219201, kNaN, kNaN, kNaN, true},
       "F(0.20, 0.80) = 0 / 0, p = .769 (Greenhouse-Geisser corrected)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApaStatistic(c.facts), c.text);
}

}  // namespace

}  // namespace anova
