// Greenhouse-Geisser epsilon: worked examples by hand, the contrasts' way
// kept as the reference on random designs, and covariances of any magnitude.
#include "statistics/epsilon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "pass/cross_products.h"

namespace anova {

namespace {

Matrix FromRows(const std::vector<std::vector<double>>& rows) {
  Matrix m(static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      m.at(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)) = rows[r][c];
    }
  }
  return m;
}

const int32_t kOneFactorIn[2] = {0, 1};
const int32_t kThreeLevels[2] = {0, 3};

// The way the engine once computed epsilon, kept as the reference: the
// source's products of normalised Helmert contrasts C (k x p, factor 1
// varying fastest over the conditions), V = C S C' formed in doubles, then
// tr(V)^2 / (k tr(V V)) with the floor compared in extended precision.
double EpsilonByContrasts(const Matrix& s, const std::vector<int32_t>& levels,
                          const std::vector<int32_t>& in_source) {
  const int32_t p = s.cols();
  std::vector<std::vector<double>> c = {std::vector<double>(static_cast<size_t>(p), 1.0)};
  int32_t stride = 1;
  for (size_t f = 0; f < levels.size(); ++f) {
    const int32_t l_count = levels[f];
    if (in_source[f] == 1) {
      std::vector<std::vector<double>> next;
      for (int32_t k = 1; k <= l_count - 1; ++k) {
        for (std::vector<double> row : c) {
          for (int32_t col = 0; col < p; ++col) {
            const int32_t l = col / stride % l_count + 1;
            row[static_cast<size_t>(col)] *= l <= k ? 1.0 : (l == k + 1 ? -double(k) : 0.0);
          }
          next.push_back(std::move(row));
        }
      }
      c = std::move(next);
    }
    stride *= l_count;
  }
  for (std::vector<double>& row : c) {
    double squares = 0;
    for (double x : row) squares += x * x;
    for (double& x : row) x /= std::sqrt(squares);
  }
  const size_t k = c.size();
  std::vector<std::vector<double>> sc(static_cast<size_t>(p), std::vector<double>(k));
  for (int32_t a = 1; a <= p; ++a) {
    for (size_t i = 0; i < k; ++i) {
      double sum = 0;
      for (int32_t b = 1; b <= p; ++b) sum += s.at(a, b) * c[i][static_cast<size_t>(b - 1)];
      sc[static_cast<size_t>(a - 1)][i] = sum;
    }
  }
  double trace = 0, squares = 0;
  for (size_t i = 0; i < k; ++i) {
    for (size_t j = 0; j < k; ++j) {
      double v = 0;
      for (int32_t a = 0; a < p; ++a)
        v += c[i][static_cast<size_t>(a)] * sc[static_cast<size_t>(a)][j];
      if (i == j) trace += v;
      squares += v * v;
    }
  }
  const long double kq = static_cast<long double>(k) * squares;
  const long double t2 = static_cast<long double>(trace) * trace;
  return kq > 0 && t2 >= 0.1L * kq ? static_cast<double>(t2 / kq) : 0.1;
}

// The covariance of 2p + 3 random subjects over p conditions, with a
// subject effect and conditions of unequal spread and drift, so that
// sphericity fails by various amounts.
Matrix RandomCovariance(int32_t p, std::mt19937_64& random) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> spread(0.2, 3.0);
  std::vector<double> scale(static_cast<size_t>(p) + 1), drift(static_cast<size_t>(p) + 1);
  for (int32_t c = 1; c <= p; ++c) {
    scale[static_cast<size_t>(c)] = spread(random);
    drift[static_cast<size_t>(c)] = normal(random);
  }
  const int32_t n = 2 * p + 3;
  Matrix s(p, p);
  std::vector<double> v(static_cast<size_t>(p) + 1), mean(static_cast<size_t>(p) + 1);
  std::vector<std::vector<double>> subjects;
  for (int32_t i = 0; i < n; ++i) {
    const double subject = normal(random), slope = normal(random);
    for (int32_t c = 1; c <= p; ++c) {
      v[static_cast<size_t>(c)] = subject + slope * drift[static_cast<size_t>(c)] +
                                  scale[static_cast<size_t>(c)] * normal(random);
      mean[static_cast<size_t>(c)] += v[static_cast<size_t>(c)] / n;
    }
    AddCrossProducts(s, v.data());
  }
  PoolCovariance(s, 1, n, mean.data());
  return s;
}

Matrix Scaled(const Matrix& s, double factor) {
  Matrix scaled(s.rows(), s.cols());
  for (int32_t i = 1; i <= s.rows(); ++i) {
    for (int32_t j = 1; j <= s.cols(); ++j) scaled.at(i, j) = s.at(i, j) * factor;
  }
  return scaled;
}

// Epsilon through the engine's interface (1-based arrays).
double Epsilon(const Matrix& s, const std::vector<int32_t>& levels,
               const std::vector<int32_t>& in_source, Console& console) {
  std::vector<int32_t> l1 = {0}, in1 = {0};
  l1.insert(l1.end(), levels.begin(), levels.end());
  in1.insert(in1.end(), in_source.begin(), in_source.end());
  return EpsilonForSource(s, static_cast<int32_t>(levels.size()), in1.data(), l1.data(), false,
                          console);
}

// Every within-subjects source of the design, as in_source flags.
std::vector<std::vector<int32_t>> Sources(size_t n_factors) {
  std::vector<std::vector<int32_t>> sources;
  for (uint32_t bits = 1; bits < (1u << n_factors); ++bits) {
    std::vector<int32_t> in(n_factors);
    for (size_t f = 0; f < n_factors; ++f) in[f] = (bits >> f) & 1;
    sources.push_back(in);
  }
  return sources;
}

}  // namespace

TEST(EpsilonForSource, CompoundSymmetryGivesOne) {
  StringConsole console;
  Matrix s = FromRows({{2, 0.5, 0.5}, {0.5, 2, 0.5}, {0.5, 0.5, 2}});
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 1.0, 1e-15);
  EXPECT_EQ(console.err, "");
}

TEST(EpsilonForSource, DiagonalOneOneTen) {
  // Contrasts (1,-1,0)/sqrt2 and (1,1,-2)/sqrt6: V = diag(1, 7), T = 8, Q = 50.
  StringConsole console;
  Matrix s = FromRows({{1, 0, 0}, {0, 1, 0}, {0, 0, 10}});
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 0.64, 1e-15);
}

TEST(EpsilonForSource, FourSubjectsPooledThroughTheCrossProducts) {
  StringConsole console;
  Matrix s(3, 3);
  const double subjects[4][4] = {{0, 1, 2, 4}, {0, 2, 3, 7}, {0, 3, 3, 5}, {0, 4, 6, 9}};
  double means[4] = {0, 0, 0, 0};
  for (const auto& v : subjects) {
    AddCrossProducts(s, v);
    for (int c = 1; c <= 3; ++c) means[c] += v[c] / 4;
  }
  PoolCovariance(s, 1, 4, means);
  EXPECT_DOUBLE_EQ(s.at(1, 1), 1.25);
  EXPECT_DOUBLE_EQ(s.at(1, 3), 1.625);
  EXPECT_DOUBLE_EQ(s.at(3, 2), 2.625);
  EXPECT_DOUBLE_EQ(s.at(3, 3), 3.6875);
  // V = [[0.25, 0.288675], [0.288675, 0.708333]]: T = 0.958333, Q = 0.730903.
  const double t = 0.25 + 0.7083333333333334;
  const double q = 0.0625 + 2 * (1.0 / 12) + 0.7083333333333334 * 0.7083333333333334;
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), t * t / (2 * q),
              1e-13);
  EXPECT_NEAR(EpsilonForSource(s, 1, kOneFactorIn, kThreeLevels, false, console), 0.628266, 1e-6);
}

TEST(EpsilonForSource, ConstantDataFloorsAtOneTenthWithWarningUnlessQuiet) {
  StringConsole console;
  Matrix zero(3, 3);
  EXPECT_EQ(EpsilonForSource(zero, 1, kOneFactorIn, kThreeLevels, false, console), 0.1);
  EXPECT_EQ(console.err, "WARNING: GGEpsilon too small: set to .1.\n");
  StringConsole quiet;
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
  EXPECT_NEAR(EpsilonForSource(s, 2, both, levels, false, console), 1.0, 1e-14);
  s.at(9, 9) = 10;
  double e = EpsilonForSource(s, 2, both, levels, false, console);
  EXPECT_GT(e, 0.25);
  EXPECT_LT(e, 1.0);
}

TEST(EpsilonForSource, SourceWithoutVariationFloorsWhileTheOthersVary) {
  // Two subjects whose difference (1, 4, 2 over A's levels) is the same at
  // every level of B: B x subjects has no variation at all, A x subjects
  // has rank 1. The contrasts' rounding once left B's V a speck of noise
  // of rank 1, and epsilon 1/k = 0.5 instead of the floor.
  StringConsole console;
  const std::vector<int32_t> levels = {3, 3};
  const double subjects[2][10] = {{0, 3, 9, 4, 7, 9, 3, 4, 8, 5}, {0, 2, 5, 2, 6, 5, 1, 3, 4, 3}};
  Matrix s(9, 9);
  double means[10] = {};
  for (const auto& v : subjects) {
    AddCrossProducts(s, v);
    for (int c = 1; c <= 9; ++c) means[c] += v[c] / 2;
  }
  PoolCovariance(s, 1, 2, means);
  EXPECT_EQ(Epsilon(s, levels, {0, 1}, console), 0.1);
  EXPECT_EQ(console.err, "WARNING: GGEpsilon too small: set to .1.\n");
  EXPECT_NEAR(Epsilon(s, levels, {1, 0}, console), 0.5, 1e-15);
}

TEST(PoolCovariance, FillsTheUpperTriangleAcrossTiles) {
  // 150 conditions: the lower triangle is copied tile by tile.
  std::mt19937_64 random(150);
  const Matrix s = RandomCovariance(150, random);
  for (int32_t i = 1; i <= 150; ++i) {
    for (int32_t j = 1; j < i; ++j) ASSERT_EQ(s.at(j, i), s.at(i, j)) << i << ", " << j;
  }
}

TEST(EpsilonForSource, AgreesWithTheContrastsOnRandomDesigns) {
  // 60 designs of 1 to 4 within factors of 2 to 6 levels (at most 150
  // conditions), every source: the projector's epsilon equals the
  // contrasts' to 1e-12 relative (they differ in rounding only).
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int32_t> level_count(2, 6);
  int32_t unfloored = 0;
  for (int design = 0; design < 60; ++design) {
    std::vector<int32_t> levels;
    int32_t p = 0;
    do {
      levels.assign(static_cast<size_t>(design % 4 + 1), 0);
      p = 1;
      for (int32_t& l : levels) p *= (l = level_count(random));
    } while (p > 150);
    const Matrix s = RandomCovariance(p, random);
    for (const std::vector<int32_t>& in : Sources(levels.size())) {
      SCOPED_TRACE(::testing::Message() << "design " << design << ", p " << p);
      StringConsole console;
      const double reference = EpsilonByContrasts(s, levels, in);
      EXPECT_NEAR(Epsilon(s, levels, in, console), reference, 1e-12 * reference);
      if (reference > 0.1) ++unfloored;
    }
  }
  EXPECT_GT(unfloored, 200);
}

TEST(EpsilonForSource, CovariancesOfAnyMagnitudeGiveTheSameEpsilon) {
  // Scaled covariances once overflowed or underflowed in the sum of squares
  // beyond about 1e+-77 and fell to the floor with a warning.
  std::mt19937_64 random(77);
  const std::vector<int32_t> levels = {3, 4};
  const Matrix s = RandomCovariance(12, random);
  for (const std::vector<int32_t>& in : Sources(levels.size())) {
    StringConsole console;
    const double unscaled = Epsilon(s, levels, in, console);
    EXPECT_GT(unscaled, 0.1);
    for (const double factor : {1e-300, 1e-150, 1e150, 1e300}) {
      SCOPED_TRACE(factor);
      EXPECT_NEAR(Epsilon(Scaled(s, factor), levels, in, console), unscaled, 1e-12 * unscaled);
    }
    EXPECT_EQ(console.err, "");
  }
}

}  // namespace anova
