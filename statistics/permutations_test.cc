// The permutations' F of the data as they are against afex's (type 3, the
// intercept included) on a small mixed study of unequal groups, and their
// familywise p values the same for any number of threads.
#include "statistics/permutations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/csv_table.h"
#include "testing/test_design.h"

namespace anova {

namespace {

// Time (3) within, Group (2) between with 3 and 2 subjects, three features:
// the study of testdata/permutations_reference.R.
struct Study {
  AnalysedDesign design = MakeDesign({3}, {2}, 3, {"Time", "Group"});
  SubjectStore store;
  Study() {
    // Per subject, cell by cell, the three features' values.
    const std::vector<std::vector<double>> subjects = {{1, 10, 3, 2, 12, 1, 3, 11, 4},
                                                       {2, 9, 1, 2, 15, 5, 4, 14, 9},
                                                       {3, 8, 2, 4, 13, 6, 4, 10, 5},
                                                       {5, 11, 3, 6, 17, 5, 9, 12, 8},
                                                       {2, 7, 3, 2, 9, 2, 5, 12, 7}};
    store.lines = 3;
    store.per_line = 3;
    store.values_per_subject = 9;
    for (const auto& values : subjects)
      store.values.insert(store.values.end(), values.begin(), values.end());
    store.groups = {1, 2, 1, 2, 1};
  }
};

TEST(Permutations, TheDataAsTheyAreGiveAfexsF) {
  Study study;
  const SourceCatalogue sources(study.design);
  const PermutationResults results =
      PermutationTests(study.design, sources, study.store,
                       PermutationRequest{.permutations = 1, .seed = 1, .threads = 1});
  const CsvTable reference =
      ReadCsv(std::string(STATISTICS_TESTDATA) + "/permutations_reference.csv");
  ASSERT_EQ(reference.rows.size(), 12u);
  // afex's names of sources 1 to 4 (Mean, Time, Group, Time x Group).
  const std::vector<std::string> names = {"(Intercept)", "Time", "Group", "Group:Time"};
  for (const CsvRow& row : reference.rows) {
    const int32_t f = std::stoi(row.at("feature").substr(1)) - 1;
    int32_t s = 0;
    while (names[static_cast<size_t>(s)] != row.at("source")) ++s;
    const double expected = std::stod(row.at("F"));
    EXPECT_NEAR(results.f[static_cast<size_t>(s) + 1][static_cast<size_t>(f)], expected,
                1e-12 * expected)
        << row.at("feature") << " " << row.at("source");
  }
  // One relabelling, the data themselves: each feature's p is 1 where it
  // has the largest F, and 1 for all.
  for (int32_t s = 1; s <= 4; ++s) {
    for (double p : results.p_fwe[static_cast<size_t>(s)]) EXPECT_EQ(p, 1.0);
  }
}

TEST(Permutations, TheSameForAnyThreadsAndOneSeed) {
  Study study;
  const SourceCatalogue sources(study.design);
  const PermutationResults one =
      PermutationTests(study.design, sources, study.store,
                       PermutationRequest{.permutations = 500, .seed = 42, .threads = 1});
  const PermutationResults three =
      PermutationTests(study.design, sources, study.store,
                       PermutationRequest{.permutations = 500, .seed = 42, .threads = 3});
  const PermutationResults other =
      PermutationTests(study.design, sources, study.store,
                       PermutationRequest{.permutations = 500, .seed = 43, .threads = 2});
  EXPECT_EQ(one.max_f, three.max_f);
  EXPECT_EQ(one.p_fwe, three.p_fwe);
  EXPECT_NE(one.max_f, other.max_f);
  for (int32_t s = 1; s <= 4; ++s) {
    const std::vector<double>& p = one.p_fwe[static_cast<size_t>(s)];
    const std::vector<double>& f = one.f[static_cast<size_t>(s)];
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_GE(p[i], 1.0 / 500);
      EXPECT_LE(p[i], 1.0);
      // A larger F never has a larger familywise p.
      for (size_t j = 0; j < p.size(); ++j) {
        if (f[i] > f[j]) {
          EXPECT_LE(p[i], p[j]);
        }
      }
    }
  }
}

// Time's F for the three features are afex's 14.30, 9.06 and 9.12, all
// above F(2, 6)'s 5% point, 5.14: in file order one cluster of the three;
// with f1 and f3 the only neighbours, {f1, f3} and {f2}.
TEST(Permutations, ClustersFollowTheFileOrderOrTheNeighbours) {
  Study study;
  const SourceCatalogue sources(study.design);
  const int32_t time = 2;
  PermutationRequest request{.permutations = 100, .seed = 3, .threads = 2, .cluster_p = 0.05};
  const PermutationResults in_order = PermutationTests(study.design, sources, study.store, request);
  const std::vector<FeatureCluster>& one = in_order.clusters[time];
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].first, 0);
  EXPECT_EQ(one[0].last, 2);
  EXPECT_EQ(one[0].features, 3);
  EXPECT_NEAR(one[0].mass, 14.303225806451588 + 9.0648648648648447 + 9.117647058823529, 1e-9);
  EXPECT_EQ(in_order.cluster_of[time], (std::vector<int32_t>{1, 1, 1}));
  EXPECT_GE(one[0].p_fwe, 1.0 / 100);
  EXPECT_LE(one[0].p_fwe, 1.0);

  request.neighbours = {{2}, {}, {0}};
  const PermutationResults paired = PermutationTests(study.design, sources, study.store, request);
  const std::vector<FeatureCluster>& two = paired.clusters[time];
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(paired.cluster_of[time], (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(two[0].features, 2);
  EXPECT_NEAR(two[0].mass, 14.303225806451588 + 9.117647058823529, 1e-9);
  EXPECT_EQ(two[1].first, 1);
  EXPECT_NEAR(two[1].mass, 9.0648648648648447, 1e-9);
  // The heaviest cluster of a relabelling is never lighter than its
  // largest F's cluster alone would be: the data's own mass is among them.
  EXPECT_EQ(paired.max_mass[time][0], two[0].mass);
}

}  // namespace

}  // namespace anova
