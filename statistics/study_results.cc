// The outputs' view of a source: its factors' order and name.
#include "statistics/study_results.h"

#include <algorithm>
#include <string_view>

#include "formats/results_format.h"

namespace anova {

// Derives what the outputs print from the finished results, design and source catalogue, storing
// nothing itself. Mode decides which F, p and group size are given; source names take their factor
// order from NamedFactors before the shared formatter joins them.
int64_t StudyResults::CommonGroupSize() const {
  if (results.NPerGroup > 0) return results.NPerGroup;
  // Element 0 holds no group, so a size below 2 means there is no group 1 to read.
  if (Mode != GroupsMode::kUnweightedMeans || results.GroupSizes.size() < 2) return 0;
  const int64_t first = results.GroupSizes[1];
  for (size_t g = 2; g < results.GroupSizes.size(); ++g) {
    if (results.GroupSizes[g] != first) return 0;
  }
  return first;
}

double StudyResults::ShownF(int32_t d, int32_t s) const {
  const DVResults& r = results.dv[d];
  // Outside kUnweightedMeans, Further must already be filled through s, or the index runs past its
  // end.
  return Mode == GroupsMode::kUnweightedMeans ? r.FRatio[s]
                                              : r.Further[static_cast<size_t>(s)].FRatio;
}

double StudyResults::ShownP(int32_t d, int32_t s) const {
  const DVResults& r = results.dv[d];
  return Mode == GroupsMode::kUnweightedMeans ? r.PValue[s]
                                              : r.Further[static_cast<size_t>(s)].PValue;
}

std::vector<int32_t> StudyResults::NamedFactors(int32_t s) const {
  std::vector<int32_t> factors = sources[s].factors;
  // Only the local copy is reversed; the catalogue keeps its order.
  if (FactorsAsListed) std::reverse(factors.begin(), factors.end());
  return factors;
}

std::string StudyResults::SourceName(int32_t s) const {
  std::vector<std::string_view> names;
  for (int32_t f : NamedFactors(s)) names.push_back(design.FactorName[f].str());
  return results_format::SourceName(names);
}

std::string StudyResults::LevelName(int32_t f, int32_t level) const {
  const size_t i = static_cast<size_t>(f);
  // Three names for a two-level factor fail this test, so level 2 becomes "2".
  if (i < LevelNames.size() && LevelNames[i].size() == static_cast<size_t>(design.Levels[f])) {
    return LevelNames[i][static_cast<size_t>(level - 1)];
  }
  return std::to_string(level);
}

}  // namespace anova
