// Pillai's trace, Wilks' lambda, the Hotelling-Lawley trace and Roy's
// largest root of within-subjects sources.
//
// Implementation details: everything is in long double. The part's
// contrasts T (k x p) are products of normalised Helmert contrasts over its
// within factors and of averages over the others, so that the scores of
// the contrasts of a subject with values y are T y. E = T S T' for the
// pooled within-groups matrix S, factored as E = L L' (Cholesky); the
// hypothesis is H = U' Q^-1 U with U = B M T' (h x k, B the between
// contrasts of unequal_sums.h, M the G x p group profiles) and
// Q = B D^-1 B' = R R' (D the group sizes). The roots are the eigenvalues
// of L^-1 H L^-T = W'W with W = R^-1 U L^-T, whose nonzero ones are those
// of the smaller of W W' (h x h) and W'W (k x k), a symmetric matrix: its
// eigenvalues are accurate to the precision of its elements, with no
// non-symmetric eigenproblem and no inverse formed.
#include "statistics/multivariate.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

#include "statistics/f_tail.h"
#include "statistics/unequal_sums.h"

namespace anova {

namespace {

// The p value of an F approximation; NaN where it has no distribution
// (a df not positive, or F undefined).
double TailOf(long double f, long double df1, long double df2) {
  if (!(df1 > 0) || !(df2 > 0) || !(f >= 0)) return MultivariateTest::kNone;
  return static_cast<double>(FUpperTailExtended(f, df1, df2));
}

void Fill(MultivariateTest& test, long double value, long double f, long double df1,
          long double df2) {
  test.Value = static_cast<double>(value);
  test.DF1 = static_cast<double>(df1);
  test.DF2 = static_cast<double>(df2);
  if (df2 > 0) {
    test.F = static_cast<double>(f);
    test.P = TailOf(f, df1, df2);
  }
}

}  // namespace

MultivariateTests TestsFromRoots(std::span<const long double> roots, int32_t k, int32_t h,
                                 int32_t error_df) {
  MultivariateTests tests;
  const long double p = k;
  const long double q = h;
  const long double n = error_df;
  const long double s = std::min(p, q);
  long double pillai = 0;
  long double pillai_complement = 0;  // s - V
  long double log_wilks = 0;          // -ln lambda
  long double trace = 0;
  long double largest = 0;
  for (long double root : roots) {
    pillai += root / (1 + root);
    pillai_complement += 1 / (1 + root);
    log_wilks += std::log1p(root);
    trace += root;
    largest = std::max(largest, root);
  }
  const long double wilks = std::exp(-log_wilks);
  const long double m = (std::fabs(p - q) - 1) / 2;
  const long double n_prime = (n - p - 1) / 2;
  if (s == 1) {
    const long double df1 = std::max(p, q);
    const long double df2 = n - p + 1;
    const long double f = largest * df2 / df1;
    Fill(tests[kPillai], pillai, f, df1, df2);
    Fill(tests[kWilks], wilks, f, df1, df2);
    Fill(tests[kHotellingLawley], trace, f, df1, df2);
    Fill(tests[kRoy], largest, f, df1, df2);
    return tests;
  }
  {
    const long double df1 = s * (2 * m + s + 1);
    const long double df2 = s * (2 * n_prime + s + 1);
    Fill(tests[kPillai], pillai,
         (2 * n_prime + s + 1) / (2 * m + s + 1) * pillai / pillai_complement, df1, df2);
  }
  {
    const long double shape = p * p + q * q - 5;
    const long double t = shape > 0 ? std::sqrt((p * p * q * q - 4) / shape) : 1;
    const long double df1 = p * q;
    const long double df2 = (n - (p - q + 1) / 2) * t - (p * q - 2) / 2;
    Fill(tests[kWilks], wilks, std::expm1(log_wilks / t) * df2 / df1, df1, df2);
  }
  {
    const long double df1 = s * (2 * m + s + 1);
    const long double df2 = 2 * (s * n_prime + 1);
    Fill(tests[kHotellingLawley], trace, df2 * trace / (s * s * (2 * m + s + 1)), df1, df2);
  }
  {
    const long double df1 = std::max(p, q);
    const long double df2 = n - df1 + q;
    Fill(tests[kRoy], largest, df2 * largest / df1, df1, df2);
  }
  return tests;
}

// A within-subjects part: its contrasts and the Cholesky factor of its
// error matrix, or none when that matrix is singular.
struct MultivariateTester::Part {
  LongMatrix contrasts;     // T, k x p
  LongMatrix error_factor;  // L, k x k, lower triangular
  bool regular = false;
};

MultivariateTester::MultivariateTester(const AnalysedDesign& design, const GroupProfiles& profiles,
                                       int32_t error_df)
    : design_(design),
      profiles_(profiles),
      error_df_(error_df),
      parts_(static_cast<size_t>(1) << design.NWithinFactors) {}

MultivariateTester::~MultivariateTester() = default;

const MultivariateTester::Part& MultivariateTester::PartOf(int32_t within_bits) {
  std::unique_ptr<Part>& slot = parts_[static_cast<size_t>(within_bits)];
  if (slot) return *slot;
  slot = std::make_unique<Part>();
  Part& part = *slot;
  const int32_t p = design_.NWithinConditions;
  // T row by row: each row's digit per factor (factor 1 fastest) picks a
  // Helmert contrast of a factor in the part; each column's digit a level.
  int32_t k = 1;
  for (int32_t i = 1; i <= design_.NWithinFactors; ++i) {
    if ((within_bits >> (i - 1)) & 1) k *= design_.Levels[i] - 1;
  }
  if (error_df_ < k) return part;
  LongMatrix& t = part.contrasts;
  t.resize(k, p);
  for (int32_t r = 0; r < k; ++r) {
    for (int32_t c = 0; c < p; ++c) {
      long double weight = 1;
      int32_t row_rest = r;
      int32_t column_rest = c;
      for (int32_t i = 1; i <= design_.NWithinFactors; ++i) {
        const int32_t levels = design_.Levels[i];
        const int32_t level = column_rest % levels;  // 0-based
        column_rest /= levels;
        if ((within_bits >> (i - 1)) & 1) {
          const int32_t contrast = row_rest % (levels - 1) + 1;  // 1-based
          row_rest /= levels - 1;
          const long double norm = std::sqrt(static_cast<long double>(contrast) * (contrast + 1));
          weight *= (level < contrast ? 1 : level == contrast ? -contrast : 0) / norm;
        } else {
          weight /= levels;
        }
      }
      t(r, c) = weight;
    }
  }
  LongMatrix within(p, p);
  for (int32_t i = 0; i < p; ++i) {
    for (int32_t j = 0; j < p; ++j) within(i, j) = profiles_.within->at(i + 1, j + 1);
  }
  const LongMatrix error = profiles_.error_weight * (t * within * t.transpose());
  const Eigen::LLT<LongMatrix> factors(error);
  if (factors.info() != Eigen::Success) return part;
  part.error_factor = factors.matrixL();
  // A singular matrix can still factor, by rounding, with tiny pivots, and
  // its roots would be that rounding's: a pivot below 1E-13 of the largest
  // variance of the contrasts (a few hundred times the rounding of the
  // pooled matrix's doubles) marks it singular.
  const long double floor = 1E-13L * error.diagonal().maxCoeff();
  part.regular = (part.error_factor.diagonal().array().square() > floor).all();
  return part;
}

MultivariateTests MultivariateTester::Of(const Source& source) {
  const int32_t within_mask = (1 << design_.NWithinFactors) - 1;
  const Part& part = PartOf(source.bits & within_mask);
  if (!part.regular) return MultivariateTests{};
  const int32_t p = design_.NWithinConditions;
  const int32_t groups = design_.NGroups;
  const LongMatrix b = BetweenContrasts(design_, source.bits);
  const Eigen::Index h = b.rows();
  const Eigen::Index k = part.contrasts.rows();
  // B M: the hypothesis's rows over the conditions. A source without a
  // between factor takes the condition means with their offsets; the
  // contrasts of one with a between factor cancel the offsets.
  LongMatrix hypothesis_rows(h, p);
  const bool has_between = (source.bits & ~within_mask) != 0;
  for (Eigen::Index r = 0; r < h; ++r) {
    for (int32_t c = 1; c <= p; ++c) {
      long double value = 0;
      if (has_between) {
        for (int32_t g = 1; g <= groups; ++g) {
          value += b(r, g - 1) * profiles_.means[(g - 1) * p + c];
        }
      } else {
        value = profiles_.condition_means[c];
      }
      hypothesis_rows(r, c - 1) = value;
    }
  }
  LongMatrix q(h, h);
  for (Eigen::Index x = 0; x < h; ++x) {
    for (Eigen::Index y = 0; y < h; ++y) {
      long double sum = 0;
      for (int32_t g = 0; g < groups; ++g) {
        sum += b(x, g) * b(y, g) /
               static_cast<long double>((*profiles_.sizes)[static_cast<size_t>(g + 1)]);
      }
      q(x, y) = sum;
    }
  }
  // W = R^-1 U L^-T, with U = B M T': W' = L^-1 (R^-1 U)'.
  const LongMatrix u = hypothesis_rows * part.contrasts.transpose();
  const LongMatrix q_factor = Eigen::LLT<LongMatrix>(q).matrixL();
  const LongMatrix scaled = q_factor.triangularView<Eigen::Lower>().solve(u);
  const LongMatrix w =
      part.error_factor.triangularView<Eigen::Lower>().solve(scaled.transpose()).transpose();
  const LongMatrix gram = h <= k ? LongMatrix(w * w.transpose()) : LongMatrix(w.transpose() * w);
  const Eigen::SelfAdjointEigenSolver<LongMatrix> solver(gram, Eigen::EigenvaluesOnly);
  std::vector<long double> roots(static_cast<size_t>(gram.rows()));
  for (Eigen::Index i = 0; i < gram.rows(); ++i) {
    // H is positive semi-definite: a root below 0 is rounding.
    roots[static_cast<size_t>(i)] = std::max(solver.eigenvalues()(i), 0.0L);
  }
  return TestsFromRoots(roots, static_cast<int32_t>(k), static_cast<int32_t>(h), error_df_);
}

}  // namespace anova
