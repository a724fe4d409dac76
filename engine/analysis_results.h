// The result arrays of one engine run: per DV the cell means, the mean
// square of every effect (sources first, then error terms), the p values,
// the Greenhouse-Geisser p values and epsilons; shared by all DVs the
// degrees of freedom, each source's error term and the group size. The
// analysis fills them; the report and the backup file only read them.
#ifndef ENGINE_ANALYSIS_RESULTS_H_
#define ENGINE_ANALYSIS_RESULTS_H_

#include <cstdint>

#include "design/analysed_design.h"
#include "support/bounded_array.h"

struct DVResults {
  RealArray CellMeans;   // [1..NCells]
  RealArray MeanSquare;  // [1..NEffects]: raw sums, then sums of squares, then mean squares
  RealArray PValue;      // [1..NExptlSources]
  RealArray GGP;         // [1..NExptlSources]
  RealArray GGEpsilon;   // [1..NExptlSources]; -1 where no adjusted test applies
};

struct AnalysisResults {
  int32_t NPerGroup = 0;
  IntArray EffectDF;     // [1..NEffects]
  IntArray ErrorTermOf;  // [1..NExptlSources]: effect index of each source's error term
  PtrArray<DVResults> dv;  // [1..NDVs]
};

// Creates the result arrays of the design, zeroed.
void Allocate(const AnalysedDesign& design, AnalysisResults& results);

// Bit set of source s (1-based): factor i is in it when bit i-1 of s-1 is
// set. bits[1..n] receive 0 or 1.
void SourceBits(int32_t number, int32_t n, int32_t* bits);
int32_t SourceIndex(int32_t n, const int32_t* bits);
// True when every bit of a is set in b.
bool IsSubset(int32_t a, int32_t b);
// 0 when a = 0; otherwise ((a - 1) mod b) + 1 for a >= 1.
int32_t CyclicIndex(int64_t a, int32_t b);

#endif  // ENGINE_ANALYSIS_RESULTS_H_
