// The multivariate tests of a source with a within-subjects factor, the
// approach to repeated measures that needs no sphericity (O'Brien & Kaiser,
// 1985): the subjects' scores on orthonormal contrasts of the source's
// within-subjects part (k of them) are k variables, the source's type 3
// hypothesis about them has h df (h = 1 for a source without a
// between-subjects factor) and the pooled within-groups matrix of their
// sums of squares and cross-products has n df, the subjects' error df.
// Pillai's trace, Wilks' lambda, the Hotelling-Lawley trace and Roy's
// largest root are functions of the roots of that hypothesis matrix H
// against that error matrix E, each with its F approximation.
#ifndef STATISTICS_MULTIVARIATE_H_
#define STATISTICS_MULTIVARIATE_H_

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "pass/matrix.h"
#include "statistics/analysis_results.h"

namespace anova {

// The four tests from the roots of det(H - root E) = 0 that can differ from
// 0 (s = min(k, h) of them, each >= 0), with k the variables, h the
// hypothesis df and n the error df (n >= k). With
// m = (|k - h| - 1) / 2 and n' = (n - k - 1) / 2:
// - Pillai's trace V = sum root / (1 + root), F = (2n' + s + 1) V /
//   ((2m + s + 1)(s - V)) on s (2m + s + 1) and s (2n' + s + 1) df
//   (Pillai, 1955);
// - Wilks' lambda = prod 1 / (1 + root), Rao's (1951) F = (lambda^(-1/t) -
//   1) df2 / (k h) on k h and df2 = (n - (k - h + 1) / 2) t - (k h - 2) / 2
//   df, t = sqrt((k^2 h^2 - 4) / (k^2 + h^2 - 5)) where k^2 + h^2 > 5, else
//   1: exact when s <= 2;
// - the Hotelling-Lawley trace T = sum root, F = 2 (s n' + 1) T /
//   (s^2 (2m + s + 1)) on s (2m + s + 1) and 2 (s n' + 1) df (Pillai &
//   Samson, 1959);
// - Roy's largest root r, F = df2 r / df1 on df1 = max(k, h) and
//   df2 = n - max(k, h) + h: an upper bound of F, and so a lower bound of p,
//   when s > 1 (Roy, 1953).
// These are the approximations R's car and stats::summary.manova print.
// With s = 1 every test is a function of the one root, all four F are
// exact and equal, root (n - k + 1) / max(k, h) on max(k, h) and
// n - k + 1 df, and they are computed so once. s - V and lambda^(-1/t) - 1
// are summed from the roots (sum 1 / (1 + root), expm1(sum log1p(root) /
// t)), so that neither loses digits to a difference near V = s or
// lambda = 1. Where an F's df2 is not positive (n close to k) that F and
// its p are NaN. p = P(F(df1, df2) > F) from FUpperTailExtended.
MultivariateTests TestsFromRoots(std::span<const long double> roots, int32_t k, int32_t h,
                                 int32_t error_df);

// One DV's group profiles, in the units of the pass's scaled deviations.
struct GroupProfiles {
  const std::vector<int64_t>* sizes = nullptr;  // [1..NGroups], each > 0
  // Per cell [1..NCells] (group g's condition c at (g - 1) p + c): the
  // group's mean, any common offset of each condition removed.
  const double* means = nullptr;
  // Per condition [1..p]: the mean over groups of the groups' means,
  // centred on its mean over conditions, offsets kept (long double).
  const long double* condition_means = nullptr;
  // The pooled within-groups matrix over the conditions, p x p, both
  // triangles; the sums of squares and cross-products are it times
  // error_weight (the subjects for a covariance matrix, 1 for sums).
  const Matrix* within = nullptr;
  long double error_weight = 1;
};

// The tests of one DV's sources. Each within-subjects part's error matrix
// is formed and factored once, for the part and the mixed sources that
// contain it. The profiles must outlive the object.
class MultivariateTester {
 public:
  MultivariateTester(const AnalysedDesign& design, const GroupProfiles& profiles, int32_t error_df);
  ~MultivariateTester();

  // The tests of a source with a within-subjects factor: H is the type 3
  // hypothesis of its between-subjects part (sum-to-zero contrasts of the
  // unweighted group means; the unweighted grand mean for a source without
  // one) on the scores of its within-subjects part's contrasts, E the
  // pooled within-groups matrix of those scores. All NaN when n < k (E is
  // then singular whatever the data) or when E is not positive definite
  // (no variation in some direction). Takes O(k p^2 + k^3) time for p
  // conditions and a part of k df the first time a part is met, then
  // O(h G p + h k^2 + min(h, k)^3).
  MultivariateTests Of(const Source& source);

 private:
  struct Part;
  const Part& PartOf(int32_t within_bits);

  const AnalysedDesign& design_;
  const GroupProfiles& profiles_;
  int32_t error_df_;
  std::vector<std::unique_ptr<Part>> parts_;  // by within-subjects bits
};

}  // namespace anova

#endif  // STATISTICS_MULTIVARIATE_H_
