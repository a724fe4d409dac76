// The result arrays of one engine run. Per DV: the cell means, the sum of
// squares and the mean square of every effect (sources first, then error
// terms), and per source the F ratio, the p value, the Greenhouse-Geisser
// epsilon and adjusted p value, the share of variance, and on request the
// statistics beyond the table and the contrasts' standard errors. Shared by
// all DVs: the degrees of freedom and the group sizes. Each array keeps one
// meaning for the whole run: the statistics fill it once, and the writers
// only read it.
#ifndef STATISTICS_ANALYSIS_RESULTS_H_
#define STATISTICS_ANALYSIS_RESULTS_H_

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/bounded_array.h"
#include "design/analysed_design.h"

namespace anova {

// One multivariate test of a source (statistics/multivariate.h): the
// statistic, its approximate F with both df, and the p value of that F.
// NaN where the test does not apply or the data leave it undefined.
struct MultivariateTest {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double Value = kNone;
  double F = kNone;
  double DF1 = kNone;
  double DF2 = kNone;
  double P = kNone;
};

// The four tests, in this order.
enum MultivariateStatistic : int { kPillai, kWilks, kHotellingLawley, kRoy };
constexpr int kMultivariateStatistics = 4;
using MultivariateTests = std::array<MultivariateTest, kMultivariateStatistics>;

// A source's statistics beyond the ANOVA table, for the results file and
// the sphericity, multivariate and effect-size tables; NaN where one does
// not apply.
struct SourceStatistics {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  double FRatio = 0;  // MS / MSe, not clamped: +infinity for MSe = 0 < MS
  // Of FRatio; where MS = MSe = 0 leaves FRatio NaN, the report's (of the
  // ratio clamped to 1E-5), so that every output shows the same p.
  double PValue = 0;
  double GGP = 0;  // of FRatio with the Greenhouse-Geisser epsilon (floored)
  // Where the Greenhouse-Geisser test applies: the Huynh-Feldt epsilon (not
  // capped) and the p value with min(it, 1); the lower bound 1/k of the
  // within-subjects part's k df and its p value. Mauchly's W and p where
  // k > 1 (a mixed source repeats its within-subjects part's).
  double HFEpsilon = 0;
  double HFP = 0;
  double LBEpsilon = 0;
  double LBP = 0;
  double MauchlyW = 0;
  double MauchlyP = 0;
  // The df of the source and of its error term, each times the
  // Greenhouse-Geisser epsilon (floored, as GGP has it) and times
  // min(HFEpsilon, 1): the df of GGP and HFP, NaN where that p is.
  double GGDF = kNone;
  double GGErrorDF = kNone;
  double HFDF = kNone;
  double HFErrorDF = kNone;
  // SS / (SS + SSe), its 90 % confidence interval from the noncentral F
  // (the noncentralities at which F's cdf is 0.95 and 0.05, each as
  // lambda / (lambda + dfe)), and the generalized eta squared of Olejnik
  // and Algina (2003): SS / (SS + the sum of every error term's SS) where
  // every factor is manipulated; with observed (measured) factors, the
  // sources that hold one add their SS to the denominator, the source's
  // own SS counted once.
  double PartialEta2 = 0;
  double PartialEta2Low = 0;
  double PartialEta2High = 0;
  double GeneralizedEta2 = 0;
  // The multivariate tests of a source with a within-subjects factor,
  // indexed by MultivariateStatistic; all NaN for the others.
  MultivariateTests Multivariate = {};
};

// A source's standard error of a contrast between two of its marginal
// means, with the Scheffe half-width of its confidence interval at alpha
// 0.05: from the source's own error term, and from that term pooled with
// the error terms of the within-subjects sources inside the source.
struct ContrastErrors {
  double SE = 0;
  double HalfWidth = 0;
  double PooledSE = 0;
  double PooledHalfWidth = 0;
  std::vector<int32_t> PooledTerms;  // effect indices, the source's own term first
};

struct DVResults {
  RealArray CellMeans;     // [1..NCells]
  RealArray SumOfSquares;  // [1..NEffects]; negative ones as computed
  RealArray MeanSquare;    // [1..NEffects]; 0 for a negative sum of squares
  RealArray FRatio;        // [1..NExptlSources], clamped to [1E-5, 1E4]
  RealArray PValue;        // [1..NExptlSources]
  RealArray GGP;           // [1..NExptlSources]
  RealArray GGEpsilon;     // [1..NExptlSources]; -1 where no adjusted test applies
  // [1..NExptlSources] when the run asks for them ([0] unused), else empty.
  std::vector<SourceStatistics> Further;
  // [2..NExptlSources]: each source's share of the sum of squares of every
  // effect but the Mean, 0 when that sum is not positive ([0], [1] unused).
  std::vector<double> PropVar;
  // [1..NExptlSources] for equal groups when the report asks for them
  // (statistics/contrast_errors.h), else empty.
  std::vector<ContrastErrors> Contrasts;
  // The within-groups covariance matrix of the within-subjects conditions
  // (divisor: subjects - groups; under -JKN scaled as the error terms),
  // element (i, j) at [(i - 1) * NWithinConditions + j - 1], when the run
  // asks for follow-up tests; else empty.
  std::vector<double> Covariance;
};

struct AnalysisResults {
  // The subjects of every group, or 0 when the groups differ in size (the
  // mode for unequal groups); the subjects analysed in all groups.
  int32_t NPerGroup = 0;
  int64_t NSubjects = 0;
  // [1..NGroups]: the subjects analysed in each design group ([0] unused).
  std::vector<int64_t> GroupSizes;
  IntArray EffectDF;       // [1..NEffects]
  PtrArray<DVResults> dv;  // [1..NDVs]
};

// Creates the result arrays of the design, zeroed. It runs before the data
// are read, so that a design too big for them halts first.
void Allocate(const AnalysedDesign& design, AnalysisResults& results);

}  // namespace anova

#endif  // STATISTICS_ANALYSIS_RESULTS_H_
