// Greenhouse-Geisser epsilon: worked examples by hand.
#include "engine/epsilon.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Converts 0-based nested rows into the 1-based Matrix. The first row fixes the column count, so
// there must be at least one row, and no later row may be longer than the first.
Matrix FromRows(const std::vector<std::vector<double>>& rows) {
  Matrix m(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      m.at(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)) = rows[r][c];
    }
  }
  return m;
}

// Slot 0 is padding because factors count from 1. The pair describes a design whose only factor
// belongs to the source and has three levels.
const int32_t kOneFactorIn[2] = {0, 1};
const int32_t kThreeLevels[2] = {0, 3};

// The covariance of 2p + 3 random subjects over p conditions, with a
// subject effect and conditions of unequal spread and drift, so that
// sphericity fails by various amounts.
Matrix RandomCovariance(int32_t p, std::mt19937_64& random) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> spread(0.2, 3.0);
  // Slot 0 stays unused so that the arrays can be indexed by condition number, like the matrix.
  std::vector<double> scale(static_cast<size_t>(p) + 1), drift(static_cast<size_t>(p) + 1);
  for (int32_t c = 1; c <= p; ++c) {
    scale[static_cast<size_t>(c)] = spread(random);
    drift[static_cast<size_t>(c)] = normal(random);
  }
  // More subjects than conditions, so the covariance is not singular merely for lack of data.
  const int32_t n = 2 * p + 3;
  Matrix s(p, p);
  std::vector<double> v(static_cast<size_t>(p) + 1), mean(static_cast<size_t>(p) + 1);
  std::vector<std::vector<double>> subjects;
  for (int32_t i = 0; i < n; ++i) {
    // The subject term raises all conditions alike and so correlates them equally; slope times
    // drift adds a covariance that differs from pair to pair, which breaks sphericity.
    const double subject = normal(random), slope = normal(random);
    for (int32_t c = 1; c <= p; ++c) {
      v[static_cast<size_t>(c)] = subject + slope * drift[static_cast<size_t>(c)] +
                                  scale[static_cast<size_t>(c)] * normal(random);
      // The mean is complete only after the last subject, so the pooling has to wait until this
      // loop has ended.
      mean[static_cast<size_t>(c)] += v[static_cast<size_t>(c)] / n;
    }
    AddCrossProducts(s, v.data());
  }
  PoolCovariance(s, 1, n, mean.data());
  return s;
}

}  // namespace

TEST(EpsilonForSource, CompoundSymmetryGivesOne) {
  StringConsole console;
  Matrix s = FromRows({{2, 0.5, 0.5}, {0.5, 2, 0.5}, {0.5, 0.5, 2}});
  // Each normalised contrast has variance 2 - 0.5 = 1.5 and the two are uncorrelated, so T = 3, Q
  // = 4.5 and epsilon = 9 / (2 x 4.5) = 1.
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 1.0, 1e-15);
  EXPECT_EQ(console.err, "");
}

TEST(EpsilonForSource, DiagonalOneOneTen) {
  // Contrasts (1,-1,0)/sqrt2 and (1,1,-2)/sqrt6: V = diag(1, 7), T = 8, Q = 50.
  StringConsole console;
  Matrix s = FromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 10}});
  // T squared over the number of contrasts times Q: 64 / (2 x 50) = 0.64.
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 0.64, 1e-15);
}

TEST(EpsilonForSource, FourSubjectsPooledThroughTheCrossProducts) {
  StringConsole console;
  Matrix s(3, 3);
  // Column 0 is padding; the scores of the three conditions start at index 1 and have means 2.5,
  // 3.5 and 6.25.
  const double subjects[4][4] = {{0, 1, 2, 4}, {0, 2, 3, 7}, {0, 3, 3, 5}, {0, 4, 6, 9}};
  double means[4] = {0, 0, 0, 0};
  for (const auto& v : subjects) {
    AddCrossProducts(s, v);
    for (int c = 1; c <= 3; ++c) means[c] += v[c] / 4;
  }
  PoolCovariance(s, 1, 4, means);
  // The divisor is the number of subjects, not one less: the squares 1 + 4 + 9 + 16 give 30 / 4 -
  // 2.5 x 2.5 = 1.25.
  EXPECT_DOUBLE_EQ(s.at(1, 1), 1.25);
  EXPECT_DOUBLE_EQ(s.at(1, 3), 1.625);
  // This element lies below the diagonal and (1, 3) above it, so both triangles are checked.
  EXPECT_DOUBLE_EQ(s.at(3, 2), 2.625);
  EXPECT_DOUBLE_EQ(s.at(3, 3), 3.6875);
  // V = [[0.25, 0.288675], [0.288675, 0.708333]]: T = 0.958333, Q = 0.730903.
  const double t = 0.25 + 0.7083333333333334;
  // Q sums the squares of all elements of V, so the off-diagonal 0.288675, whose square is 1/12,
  // counts twice.
  const double q = 0.0625 + 2 * (1.0 / 12) + 0.7083333333333334 * 0.7083333333333334;
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), t * t / (2 * q),
              1e-13);
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 0.628266, 1e-6);
}

TEST(EpsilonForSource, ConstantDataFloorsAtOneTenthWithWarningUnlessQuiet) {
  StringConsole console;
  Matrix zero(3, 3);
  // With no variance T and Q are both 0 and their ratio has no value; the floor must still give
  // exactly 0.1.
  EXPECT_EQ(EpsilonForSource(zero, 1, kOneFactorIn, kThreeLevels, false, console), 0.1);
  EXPECT_EQ(console.err, "WARNING: GGEpsilon too small: set to .1.\n");
  StringConsole quiet;
  // A fresh console, so that the warning of the first call cannot hide what the quiet call writes.
  EXPECT_EQ(EpsilonForSource(zero, 1, kOneFactorIn, kThreeLevels, true, quiet), 0.1);
  EXPECT_EQ(quiet.err, "");
}

TEST(EpsilonForSource, TwoFactorSourceUsesProductContrasts) {
  // Factors A (3) and B (3) with identity covariance: spherical, epsilon 1;
  // a covariance that is spherical for B alone but not for the A x B
  // interaction gives less than 1.
  StringConsole console;
  Matrix s(9, 9);
  for (int i = 1; i <= 9; ++i) s.at(i, i) = 1;
  const int32_t both[3] = {0, 1, 1};
  const int32_t levels[3] = {0, 3, 3};
  // Products of orthonormal contrasts are orthonormal too, so V is the 4 x 4 identity: T = 4, Q =
  // 4, 16 / (4 x 4) = 1.
  EXPECT_NEAR(EpsilonForSource(s, 2, both, levels, false, console), 1.0, 1e-14);
  // The extra 9 in the last cell raises one eigenvalue of V from 1 to 5: T = 8, Q = 28, epsilon =
  // 64 / (4 x 28), about 0.571. The lower bound tested below is 1 over the four contrasts.
  s.at(9, 9) = 10;
  double e = EpsilonForSource(s, 2, both, levels, false, console);
  EXPECT_GT(e, 0.25);
  EXPECT_LT(e, 1.0);
}

TEST(PoolCovariance, FillsTheUpperTriangleAcrossTiles) {
  // 150 conditions: the lower triangle is copied tile by tile.
  std::mt19937_64 random(150);
  const Matrix s = RandomCovariance(150, random);
  for (int32_t i = 1; i <= 150; ++i) {
    // Exact equality is right because a copied element has the same bits. ASSERT ends the test at
    // the first mismatch instead of reporting thousands of pairs.
    for (int32_t j = 1; j < i; ++j) ASSERT_EQ(s.at(j, i), s.at(i, j)) << i << ", " << j;
  }
}
