// The walk over the cells behind every marginal mean.
#include "statistics/marginal_means.h"

namespace anova {

MarginalMeans::MarginalMeans(const AnalysedDesign& design, const SourceCatalogue& sources,
                             const AnalysisResults& results)
    : design_(design), sources_(sources), results_(results) {}

// Steps through the cells like an odometer, factor 1 turning fastest, and updates the combination
// number along the way instead of recomputing it. Entry 0 is unused.
std::vector<int32_t> MarginalMeans::CombinationOfCells(int32_t s) const {
  // Stride of each factor of the source in the combination number; 0 for
  // the factors it averages over.
  std::vector<int32_t> stride(static_cast<size_t>(design_.NFactors) + 1, 0);
  int32_t combos = 1;
  for (int32_t f : sources_[s].factors) {
    // With levels 2, 3, 4 and a source on factors 1 and 3, the strides are 1, 0 and 2.
    stride[static_cast<size_t>(f)] = combos;
    combos *= design_.Levels[f];
  }
  std::vector<int32_t> combination(static_cast<size_t>(design_.NCells) + 1, 0);
  std::vector<int32_t> at(static_cast<size_t>(design_.NFactors) + 1, 1);
  int32_t combo = 0;
  for (int32_t c = 1; c <= design_.NCells; ++c) {
    combination[static_cast<size_t>(c)] = combo;
    for (int32_t i = 1; i <= design_.NFactors; ++i) {
      int32_t& level = at[static_cast<size_t>(i)];
      if (level < design_.Levels[i]) {
        ++level;
        combo += stride[static_cast<size_t>(i)];
        break;
      }
      // A factor at its top level goes back to 1, giving up all it had added, and the loop carries
      // into the next factor. For levels 2 and 3 and a source on factor 2, cells 1 to 6 get 0, 0,
      // 1, 1, 2, 2.
      combo -= (level - 1) * stride[static_cast<size_t>(i)];
      level = 1;
    }
  }
  return combination;
}

std::vector<double> MarginalMeans::Of(int32_t s, int32_t d) const {
  const Source& source = sources_[s];
  const RealArray& cell_means = results_.dv[d].CellMeans;
  const std::vector<int32_t> combination = CombinationOfCells(s);
  std::vector<double> sums(static_cast<size_t>(source.combinations), 0.0);
  for (int32_t c = 1; c <= design_.NCells; ++c) {
    sums[static_cast<size_t>(combination[static_cast<size_t>(c)])] += cell_means[c];
  }
  for (double& sum : sums) sum /= source.cells_averaged;
  return sums;
}

// Holds for equal groups only; ScoresBehind calls it when NPerGroup is above 0.
int64_t MarginalMeans::ScoresPerMean(int32_t s) const {
  return static_cast<int64_t>(results_.NPerGroup) * sources_[s].cells_averaged;
}

std::vector<double> MarginalMeans::ScoresBehind(int32_t s) const {
  const Source& source = sources_[s];
  if (results_.NPerGroup > 0) {
    return std::vector<double>(static_cast<size_t>(source.combinations),
                               static_cast<double>(ScoresPerMean(s)));
  }
  const std::vector<int32_t> combination = CombinationOfCells(s);
  std::vector<double> inverse_sums(static_cast<size_t>(source.combinations), 0.0);
  for (int32_t c = 1; c <= design_.NCells; ++c) {
    // Cells hold the within-subjects conditions of one group together.
    const int32_t group = (c - 1) / design_.NWithinConditions + 1;
    // With three within-subjects conditions, cells 1-3 use group 1's size and cells 4-6 group 2's.
    inverse_sums[static_cast<size_t>(combination[static_cast<size_t>(c)])] +=
        1.0 / static_cast<double>(results_.GroupSizes[static_cast<size_t>(group)]);
  }
  const double k = source.cells_averaged;
  // Two cells over 4 and 12 subjects sum to 1/3, so the mean counts as 4 / (1/3) = 12 scores.
  for (double& sum : inverse_sums) sum = k * k / sum;
  return inverse_sums;
}

// Undoes the stride numbering: dividing by the level counts of the lower factors drops them, and
// the remainder is the level. With levels 2 and 3, combination 5 is level 2 of the first and 5 / 2
// = 2, so level 3, of the second. The position must be less than the source's number of factors.
int32_t MarginalMeans::LevelAt(int32_t s, int32_t combination, size_t position) const {
  const std::vector<int32_t>& factors = sources_[s].factors;
  for (size_t p = 0; p < position; ++p) combination /= design_.Levels[factors[p]];
  return combination % design_.Levels[factors[position]] + 1;
}

}  // namespace anova
