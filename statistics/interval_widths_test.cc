// The plots' intervals against t in closed form.
#include "statistics/interval_widths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace anova {

namespace {

// t(0.975) on 2 df in closed form: 0.95 * sqrt(2 / (4 * 0.975 * 0.025)).
const double kT2 = 0.95 * std::sqrt(2 / (4 * 0.975 * 0.025));

TEST(IntervalWidths, HalfWidthsFollowTheScoresBehindEachMean) {
  EXPECT_NEAR(IntervalT(2), kT2, 1e-12);
  const std::vector<double> widths = IntervalHalfWidths(2, 2.5, {2, 4});
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_NEAR(widths[0], kT2 * std::sqrt(2.5 / 2), 1e-12);
  EXPECT_NEAR(widths[1], kT2 * std::sqrt(2.5 / 4), 1e-12);
  EXPECT_TRUE(std::isnan(IntervalHalfWidths(0, 2.5, {2})[0])) << "no error df, no bar";
}

}  // namespace

}  // namespace anova
