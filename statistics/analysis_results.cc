// Allocation of the result arrays.
#include "statistics/analysis_results.h"

#include "base/halting.h"

namespace anova {

namespace {

void Obtain(RealArray& array, int32_t n) {
  if (!RealArAlloc(array, n)) RamAbort();
}

}  // namespace

void Allocate(const AnalysedDesign& design, AnalysisResults& results) {
  if (!PtrArAlloc(results.dv, design.NDVs)) RamAbort();
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    DVResults& r = results.dv[d];
    Obtain(r.CellMeans, design.NCells);
    Obtain(r.MeanSquare, design.NEffects);
    Obtain(r.PValue, design.NExptlSources);
    Obtain(r.GGP, design.NExptlSources);
    Obtain(r.GGEpsilon, design.NExptlSources);
    // Sizes already accepted above: these can fail only for want of memory.
    Obtain(r.SumOfSquares, design.NEffects);
    Obtain(r.FRatio, design.NExptlSources);
  }
  if (!IntArAlloc(results.EffectDF, design.NEffects)) RamAbort();
  results.NPerGroup = 0;
}

}  // namespace anova
