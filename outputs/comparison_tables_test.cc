#include "outputs/comparison_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace anova {

namespace {

// The APA form of a comparison: t to two decimals on its df (whole, or to
// two decimals when Satterthwaite's makes it fractional), the adjusted p
// named by its adjustment without the leading zero, d_z where it applies.
TEST(ComparisonTables, ApaFormOfAComparison) {
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double t, df, p_adj, d_z;
    const char* adjust;
    const char* text;
  } cases[] = {
      {-6.2149, 9, 0.0021, -1.9612, "holm", "t(9) = -6.21, p_holm = .002, d_z = -1.96"},
      {2.004, 10.5349, 0.0694, kNone, "tukey", "t(10.53) = 2.00, p_tukey = .069"},
      {-12.7, 14, 2.1e-9, -3.18, "bonferroni", "t(14) = -12.70, p_bonferroni < .001, d_z = -3.18"},
      {0.1, 30, 1, 0.02, "sidak", "t(30) = 0.10, p_sidak = 1.000, d_z = 0.02"},
      {1.5, 9, 0.1679, 0.47, "none", "t(9) = 1.50, p = .168, d_z = 0.47"},
      {-std::numeric_limits<double>::infinity(), 3, 0, -std::numeric_limits<double>::infinity(),
       "holm", "t(3) = -Inf, p_holm < .001, d_z = -Inf"},
  };
  for (const Case& c : cases) {
    ComparisonRow row;
    std::tie(row.t, row.df, row.p_adj, row.d_z) = std::tuple(c.t, c.df, c.p_adj, c.d_z);
    row.adjust = c.adjust;
    EXPECT_EQ(ApaText(row), c.text) << c.text;
  }
}

}  // namespace

}  // namespace anova
