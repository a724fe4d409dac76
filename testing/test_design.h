// Building small analysed designs directly, for the engine's tests.
#ifndef TESTING_TEST_DESIGN_H_
#define TESTING_TEST_DESIGN_H_

#include <string>
#include <vector>

#include "design/analysed_design.h"
#include "design/derive_design.h"

namespace anova {

// Factors in the engine's numbering: within-subjects levels first (factor 1
// first), then between-subjects levels; names are the letters A, B, ...
// in factor order unless given. No translations.
inline AnalysedDesign MakeDesign(const std::vector<int32_t>& within,
                                 const std::vector<int32_t>& between, int32_t n_dvs,
                                 std::vector<std::string> names = {}) {
  AnalysedDesign d;
  d.NWithinFactors = static_cast<int32_t>(within.size());
  d.NFactors = d.NWithinFactors + static_cast<int32_t>(between.size());
  Str80ArAlloc(d.FactorName, d.NFactors);
  IntArAlloc(d.Levels, d.NFactors);
  for (int32_t i = 1; i <= d.NFactors; ++i) {
    d.Levels[i] = i <= d.NWithinFactors ? within[static_cast<size_t>(i - 1)]
                                        : between[static_cast<size_t>(i - 1 - d.NWithinFactors)];
    std::string name = names.empty() ? std::string(1, static_cast<char>('A' + i - 1))
                                     : names[static_cast<size_t>(i - 1)];
    name.resize(std::max<size_t>(name.size(), kNameFieldWidth), ' ');
    d.FactorName[i] = name;
  }
  d.NDVs = n_dvs;
  Str80ArAlloc(d.DVName, n_dvs);
  for (int32_t k = 1; k <= n_dvs; ++k) {
    std::string name = "DV" + std::to_string(k);
    name.resize(kNameFieldWidth, ' ');
    d.DVName[k] = name;
  }
  UseWithinFactorsAsRawDimensions(d, n_dvs);
  ComputeDerivedCounts(d);
  return d;
}

}  // namespace anova

#endif  // TESTING_TEST_DESIGN_H_
