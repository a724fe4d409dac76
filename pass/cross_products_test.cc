// The subject pass's cross-products: the batched sums, which the pass uses,
// must be the one-subject-at-a-time sums bit for bit, since every output is
// compared bit for bit and the batch only changes when an element is loaded
// and stored.
#include "pass/cross_products.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace anova {

namespace {

TEST(AddCrossProducts, SumsEachProductIntoTheLowerTriangle) {
  Matrix m(3, 3);
  const double first[4] = {0, 1, 2, 4};  // 1-based
  const double second[4] = {0, 3, -1, 0.5};
  AddCrossProducts(m, first);
  AddCrossProducts(m, second);
  const double expected[3][3] = {{1 + 9, 0, 0}, {2 - 3, 4 + 1, 0}, {4 + 1.5, 8 - 0.5, 16 + 0.25}};
  for (int32_t j = 1; j <= 3; ++j) {
    for (int32_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(m.at(j, i), expected[j - 1][i - 1]) << j << ", " << i;
    }
  }
}

TEST(AddCrossProductsBatch, GivesTheSameBitsAsOneSubjectAtATime) {
  // Sizes on either side of the four elements kept in registers, batches of
  // one to more than the pass's eight, values of many magnitudes so that
  // another order of additions would show in the last bits.
  std::mt19937_64 random(8);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-20, 20);
  for (const int32_t n : {1, 3, 4, 5, 8, 9, 13}) {
    for (const int32_t count : {1, 2, 7, 8, 11}) {
      std::vector<double> vectors(static_cast<size_t>(n * count));
      for (double& x : vectors) x = std::ldexp(mantissa(random), exponent(random));
      Matrix batched(n, n), single(n, n);
      for (int32_t round = 0; round < 3; ++round) {
        AddCrossProductsBatch(batched, vectors.data(), count);
        for (int32_t b = 0; b < count; ++b) {
          std::vector<double> one_based(static_cast<size_t>(n) + 1);
          std::copy_n(vectors.begin() + b * n, n, one_based.begin() + 1);
          AddCrossProducts(single, one_based.data());
        }
      }
      for (int32_t j = 1; j <= n; ++j) {
        for (int32_t i = 1; i <= n; ++i) {
          ASSERT_EQ(batched.at(j, i), single.at(j, i))
              << n << " x " << count << " at " << j << ", " << i;
          if (i > j) {
            ASSERT_EQ(batched.at(j, i), 0) << "upper triangle " << j << ", " << i;
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace anova
