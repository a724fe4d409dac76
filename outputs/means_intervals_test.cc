/*
 * Compares caption lines word for word for the default kind, kSource, first with equal groups and
 * then, by changing the same facts, with unequal ones and an adjusted test.
 */
#include "outputs/means_intervals.h"

#include <gtest/gtest.h>

#include "statistics/interval_widths.h"

namespace anova {

namespace {

TEST(MeansIntervals, CaptionsOfEqualAndUnequalGroups) {
  IntervalCaptionFacts facts{"Time x Group", 1, 2, 2.5, IntervalT(2), 0.2, 0.6977, {2, 2}, true};
  std::vector<std::string> caption = IntervalCaption(facts);
  ASSERT_EQ(caption.size(), 4u);
  EXPECT_EQ(caption[2], "dfe = 2, MSe = 2.5000, t = 4.3027, n = 2 scores per mean.");
  EXPECT_EQ(caption[3], "Time x Group: F(1, 2) = 0.20000, p = 0.698.");
  // The formula for n takes one more line, so the test moves from index 3 to index 4.
  facts.equal_groups = false;
  facts.scores = {2, 16.0 / 3};
  facts.gg_epsilon = 0.75;
  facts.gg_p = 0.61;
  caption = IntervalCaption(facts);
  ASSERT_EQ(caption.size(), 5u);
  EXPECT_EQ(caption[2],
            "dfe = 2, MSe = 2.5000, t = 4.3027, n = 2 to 5.333 scores per mean: for a mean of k "
            "cell means over groups of");
  EXPECT_EQ(caption[4],
            "Time x Group: F(1, 2) = 0.20000, p = 0.698; Greenhouse-Geisser \u03B5 = 0.7500, p = "
            "0.610.");
}

}  // namespace

}  // namespace anova
