// The features' p values, DV by DV on each thread.
#include "statistics/feature_tests.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "statistics/f_tail.h"

namespace anova {

namespace {

// Takes fractional degrees of freedom, as the epsilon-adjusted tests need, and narrows to double
// only at the end.
double UpperTail(double f, double df1, double df2) {
  return static_cast<double>(FUpperTailExtended(f, df1, df2));
}

// Covers DVs first to last inclusive, counted from 1, and writes only to their entries in results,
// so disjoint ranges can run at once.
void TestsOf(const AnalysedDesign& design, const SourceCatalogue& sources, AnalysisResults& results,
             int32_t first, int32_t last) {
  for (int32_t d = first; d <= last; ++d) {
    DVResults& r = results.dv[d];
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      if (std::isnan(x.FRatio)) continue;
      const double df1 = results.EffectDF[s];
      const double df2 = results.EffectDF[sources[s].error_term];
      x.PValue = UpperTail(x.FRatio, df1, df2);
      // An epsilon of 0 or NaN fails this test and leaves GGP and HFP as they were.
      if (r.GGEpsilon[s] > 0) {
        const double gg = r.GGEpsilon[s];
        x.GGP = UpperTail(x.FRatio, gg * df1, gg * df2);
        const double hf = std::min(x.HFEpsilon, 1.0);
        x.HFP = UpperTail(x.FRatio, hf * df1, hf * df2);
      }
    }
  }
}

}  // namespace

void FeatureTests(const AnalysedDesign& design, const SourceCatalogue& sources,
                  AnalysisResults& results, int threads) {
  const int32_t n = design.NDVs;
  // The inner max keeps clamp's upper bound from falling below 1 when there are no DVs.
  const int32_t parts = std::clamp(threads, 1, std::max(n, 1));
  if (parts == 1) {
    TestsOf(design, sources, results, 1, n);
    return;
  }
  std::vector<std::jthread> workers;
  for (int32_t part = 0; part < parts; ++part) {
    // Ten DVs in three parts give 1-3, 4-6 and 7-10; the 64-bit product cannot overflow.
    const int32_t first = static_cast<int32_t>(static_cast<int64_t>(n) * part / parts) + 1;
    const int32_t last = static_cast<int32_t>(static_cast<int64_t>(n) * (part + 1) / parts);
    // The bounds are copied because they end with each iteration; the jthreads join when workers
    // is destroyed, before the return.
    workers.emplace_back([&, first, last] { TestsOf(design, sources, results, first, last); });
  }
}

}  // namespace anova
