// The sphericity of a within-subjects source beyond the Greenhouse-Geisser
// epsilon: its unfloored estimate, the Huynh-Feldt and lower-bound epsilons
// and Mauchly's test, each from the source's covariance matrix
// (statistics/epsilon.h) and the subjects' error degrees of freedom.
#ifndef STATISTICS_SPHERICITY_H_
#define STATISTICS_SPHERICITY_H_

#include <cstdint>

#include "statistics/epsilon.h"

namespace anova {

struct Sphericity {
  double gg_epsilon;  // tr(V)^2 / (k tr(V V)), not floored; NaN without variation
  // ((n + 1) k gg - 2) / (k (n - k gg)) (Huynh & Feldt, 1976, with
  // Lecoutre's 1991 correction of n + 1 for n - 1 in the numerator), n the
  // subjects' error df; not capped at 1. NaN where gg is.
  double hf_epsilon;
  double lower_bound;  // 1 / k
  // Mauchly's W = det(V) / (tr(V) / k)^k and the p value of its chi-square
  // approximation with the second-order correction (Anderson, 1958):
  // z = -n rho ln W, rho = 1 - (2k^2 + k + 2) / (6 k n), f = k(k + 1)/2 - 1
  // df, p = P(chi2_f > z) + w2 (P(chi2_{f+4} > z) - P(chi2_f > z)),
  // w2 = (k + 2)(k - 1)(k - 2)(2k^3 + 6k^2 + 3c + 2) / (288 (n k rho)^2)
  // with c the design's number of within-subjects conditions: where
  // Anderson has 3k, R's mauchly.test (and so car) has 3c, and results
  // that agree with R's are what a reader can check.
  // NaN for both without variation or when n < k (V is then singular
  // whatever the data: no test); W = 0, p = 0 when V is singular otherwise.
  double mauchly_w;
  double mauchly_p;
};

// For a source of k > 1 contrasts. The determinant comes from an LDLT
// factorisation of W + c (I - P), c = tr(W)/k and P the source's projector:
// on the contrasts' space it is V (times the scale of W), on the rest c, so
// det(V) needs no contrasts to be formed. O(q^3) for the source's q
// conditions.
Sphericity SphericityOf(const SourceCovariance& v, int32_t error_df, int32_t conditions);

}  // namespace anova

#endif  // STATISTICS_SPHERICITY_H_
