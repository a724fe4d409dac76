// The result arrays of one engine run. Per DV: the cell means, the sum of
// squares and the mean square of every effect (sources first, then error
// terms), and per source the F ratio, the p value, the Greenhouse-Geisser
// epsilon and adjusted p value. Shared by all DVs: the degrees of freedom
// and the group size. Each array keeps one meaning for the whole run: the
// summary fills it once, and the report and the backup file only read it.
#ifndef ENGINE_ANALYSIS_RESULTS_H_
#define ENGINE_ANALYSIS_RESULTS_H_

#include <cstdint>

#include "design/analysed_design.h"
#include "support/bounded_array.h"

struct DVResults {
  RealArray CellMeans;     // [1..NCells]
  RealArray SumOfSquares;  // [1..NEffects]; negative ones as computed
  RealArray MeanSquare;    // [1..NEffects]; 0 for a negative sum of squares
  RealArray FRatio;        // [1..NExptlSources], clamped to [1E-5, 1E4]
  RealArray PValue;        // [1..NExptlSources]
  RealArray GGP;           // [1..NExptlSources]
  RealArray GGEpsilon;     // [1..NExptlSources]; -1 where no adjusted test applies
};

struct AnalysisResults {
  int32_t NPerGroup = 0;
  IntArray EffectDF;       // [1..NEffects]
  PtrArray<DVResults> dv;  // [1..NDVs]
};

// Creates the result arrays of the design, zeroed. It runs before the data
// are read, so that a design too big for them halts first.
void Allocate(const AnalysedDesign& design, AnalysisResults& results);

#endif  // ENGINE_ANALYSIS_RESULTS_H_
