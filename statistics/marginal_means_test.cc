// The marginal means of a 3 x 2 design whose cell means are 1 .. 6 (the
// first factor fastest): the order of the combinations, the counts behind
// each mean and the levels of every combination.
#include "statistics/marginal_means.h"

#include <gtest/gtest.h>

#include "testing/test_design.h"

namespace anova {

namespace {

class ThreeByTwo : public testing::Test {
 protected:
  ThreeByTwo() : design_(MakeDesign({}, {3, 2}, 1)), sources_(design_) {
    Allocate(design_, results_);
    results_.NPerGroup = 4;
    for (int32_t c = 1; c <= design_.NCells; ++c) results_.dv[1].CellMeans[c] = c;
  }
  AnalysedDesign design_;
  SourceCatalogue sources_;
  AnalysisResults results_;
};

TEST_F(ThreeByTwo, HeldOrAveragedPositions) {
  const MarginalMeans means(design_, sources_, results_);
  EXPECT_EQ(means.Of(4, 1)[4], 5);  // both factors: levels (2, 2)
  EXPECT_EQ(means.GrandMean(1), 3.5);
  EXPECT_EQ(means.Of(3, 1)[0], 2);  // the second factor at level 1: cells 1, 2, 3
  EXPECT_EQ(means.Of(2, 1), (std::vector<double>{2.5, 3.5, 4.5}));
}

TEST_F(ThreeByTwo, ScoresBehindEachMeanAndLevelsOfEachCombination) {
  const MarginalMeans means(design_, sources_, results_);
  EXPECT_EQ(means.ScoresPerMean(1), 24);
  EXPECT_EQ(means.ScoresPerMean(2), 8);
  EXPECT_EQ(means.ScoresPerMean(3), 12);
  EXPECT_EQ(means.ScoresPerMean(4), 4);
  // Combination 4 of source 4 is levels 2 and 2; of source 3, level 2 is 1.
  EXPECT_EQ(means.LevelAt(4, 4, 0), 2);
  EXPECT_EQ(means.LevelAt(4, 4, 1), 2);
  EXPECT_EQ(means.LevelAt(4, 2, 0), 3);
  EXPECT_EQ(means.LevelAt(4, 2, 1), 1);
  EXPECT_EQ(means.LevelAt(3, 1, 0), 2);
}

}  // namespace

}  // namespace anova
