// A contrast c of two means of k scores each has variance 2 MSe / k (the
// grand mean, alone, MSe / k); Scheffe's half-width multiplies its SE by
// sqrt(df F(0.95; df, dfe)).
#include "statistics/contrast_errors.h"

#include <algorithm>
#include <cmath>

#include "statistics/f_tail.h"

namespace anova {

namespace {

constexpr double kAlpha = 0.05;

}  // namespace

void AddContrastErrors(const AnalysedDesign& design, const SourceCatalogue& sources,
                       const MarginalMeans& means, AnalysisResults& results) {
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    DVResults& r = results.dv[d];
    const RealArray& ms = r.MeanSquare;
    r.Contrasts.assign(static_cast<size_t>(design.NExptlSources) + 1, ContrastErrors{});
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      ContrastErrors& x = r.Contrasts[static_cast<size_t>(s)];
      const double c = s == 1 ? 1 : 2;
      const double k = static_cast<double>(means.ScoresPerMean(s));
      const int32_t df1 = results.EffectDF[s];
      const int32_t e = sources.ErrorTermOf(s);
      const int32_t df2 = results.EffectDF[e];
      const double multiplier = std::sqrt(df1 * CriticalF(df1, df2, kAlpha));
      x.SE = std::sqrt(c * ms[e] / k);
      std::vector<int32_t>& pooled = x.PooledTerms;
      pooled = {e};
      // The error terms of the within-subjects sources inside this one.
      for (int32_t j = 2; j <= s - 1; ++j) {
        const int32_t term = sources.ErrorTermOf(j);
        if (sources[j].within_part == j && IsSubset(sources[j].bits, sources[s].bits) &&
            std::find(pooled.begin(), pooled.end(), term) == pooled.end()) {
          pooled.push_back(term);
        }
      }
      double sum_ss = 0;
      double sum_df = 0;
      for (int32_t t : pooled) {
        sum_ss += results.EffectDF[t] * ms[t];
        sum_df += results.EffectDF[t];
      }
      x.PooledSE = std::sqrt(c * (sum_ss / sum_df) / k);
      x.HalfWidth = x.SE * multiplier;
      x.PooledHalfWidth = x.PooledSE * multiplier;
    }
  }
}

}  // namespace anova
