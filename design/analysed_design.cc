// Derived counts and cell numbering of the analysed design.
#include "design/analysed_design.h"

#include <algorithm>

namespace anova {

// Reduces level codes and factor sizes to the design's counts and 1-based cell numbers, all in
// 1-based arrays.
int32_t DimensionTranslation::TranslatedLevels() const {
  if (kind == 2) return static_cast<int32_t>(terms.size());
  int32_t largest = 0;
  // Negative codes and 0 never raise the maximum: codes 1, -1, 2, 0 give 2.
  for (size_t i = 1; i < codes.size(); ++i) largest = std::max(largest, codes[i]);
  return largest;
}

void ComputeDerivedCounts(AnalysedDesign& d) {
  d.NWithinConditions = 1;
  d.NGroups = 1;
  for (int32_t i = 1; i <= d.NFactors; ++i) {
    if (i <= d.NWithinFactors) {
      d.NWithinConditions *= d.Levels[i];
    } else {
      d.NGroups *= d.Levels[i];
    }
  }
  d.NCells = d.NWithinConditions * d.NGroups;
  // One per subset of factors, the empty one included: 3 factors, 2 within-subjects, give 8 + 4 =
  // 12 effects.
  d.NExptlSources = 1 << d.NFactors;
  d.NErrorTerms = 1 << d.NWithinFactors;
  d.NEffects = d.NExptlSources + d.NErrorTerms;
}

int32_t CellIndex(int32_t n, const int32_t* subscripts, const int32_t* sizes) {
  int32_t index = 1;
  int32_t stride = 1;
  for (int32_t i = 1; i <= n; ++i) {
    // Sizes 3, 4 with subscripts 2, 3: 1 + 1 + 2 * 3 = 8.
    index += (subscripts[i] - 1) * stride;
    stride *= sizes[i];
  }
  return index;
}

}  // namespace anova
