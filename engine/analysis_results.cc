// Allocation of the result arrays and the source-numbering helpers.
#include "engine/analysis_results.h"

#include "support/halting.h"

namespace {

// Allocates the engine's result arrays, halting when memory runs out, and converts between source
// numbers and factor bits.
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
  }
  if (!IntArAlloc(results.EffectDF, design.NEffects)) RamAbort();
  if (!IntArAlloc(results.ErrorTermOf, design.NExptlSources)) RamAbort();
  results.NPerGroup = 0;
}

// The lowest bit comes first: number 5 with n = 3 gives 1, 0, 1. The number must be below 2 to the
// power n.
void SourceBits(int32_t number, int32_t n, int32_t* bits) {
  for (int32_t i = 1; i <= n; ++i) bits[i] = 0;
  for (int32_t i = 1; number > 0; ++i) {
    bits[i] = number % 2;
    number /= 2;
  }
}

// Gives the bits' value plus 1, so 1, 0, 1 gives 6.
int32_t SourceIndex(int32_t n, const int32_t* bits) {
  int32_t index = 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (bits[i] > 0) index += 1 << (i - 1);
  }
  return index;
}

// Bits of a must all be in b: 5 is in 7, not in 6.
bool IsSubset(int32_t a, int32_t b) {
  while (a > 0) {
    if ((a & 1) && !(b & 1)) return false;
    a >>= 1;
    b >>= 1;
  }
  return true;
}

// Wraps into 1..b: with b = 3, 6 gives 3 and 7 gives 1.
int32_t CyclicIndex(int64_t a, int32_t b) {
  if (a == 0) return 0;
  int32_t r = static_cast<int32_t>(a % b);
  return r == 0 ? b : r;
}
