// The walk over the cells behind every marginal mean.
#include "engine/marginal_means.h"

// Averages the cell means over the factors a source leaves out, giving one mean for each
// combination of the source's levels. Combinations are numbered from 0 with the source's first
// listed factor varying fastest; LevelAt decodes a number by the same rule that Of builds it with,
// so the two must change together.
MarginalMeans::MarginalMeans(const AnalysedDesign& design, const SourceCatalogue& sources,
                             const AnalysisResults& results)
    : design_(design), sources_(sources), results_(results) {}

std::vector<double> MarginalMeans::Of(int32_t s, int32_t d) const {
  const Source& source = sources_[s];
  const RealArray& cell_means = results_.dv[d].CellMeans;
  // Stride of each factor of the source in the combination number; 0 for
  // the factors it averages over.
  std::vector<int32_t> stride(static_cast<size_t>(design_.NFactors) + 1, 0);
  int32_t combos = 1;
  for (int32_t f : source.factors) {
    stride[static_cast<size_t>(f)] = combos;
    combos *= design_.Levels[f];
  }
  std::vector<double> sums(static_cast<size_t>(combos), 0.0);
  std::vector<int32_t> at(static_cast<size_t>(design_.NFactors) + 1, 1);
  int32_t combo = 0;
  // Cells run with factor 1 fastest, like an odometer. For factor 2 of a 3 x 2 design, cells 1 to
  // 3 add to combination 0 and cells 4 to 6 to combination 1.
  for (int32_t c = 1; c <= design_.NCells; ++c) {
    sums[static_cast<size_t>(combo)] += cell_means[c];
    for (int32_t i = 1; i <= design_.NFactors; ++i) {
      int32_t& level = at[static_cast<size_t>(i)];
      if (level < design_.Levels[i]) {
        ++level;
        combo += stride[static_cast<size_t>(i)];
        break;
      }
      // A factor at its last level goes back to 1, taking its whole share out of the combination
      // number, and the carry passes to the next factor.
      combo -= (level - 1) * stride[static_cast<size_t>(i)];
      level = 1;
    }
  }
  for (double& sum : sums) sum /= source.cells_averaged;
  return sums;
}

int64_t MarginalMeans::ScoresPerMean(int32_t s) const {
  // Widened before the multiplication, so that the product cannot overflow 32 bits.
  return static_cast<int64_t>(results_.NPerGroup) * sources_[s].cells_averaged;
}

int32_t MarginalMeans::LevelAt(int32_t s, int32_t combination, size_t position) const {
  const std::vector<int32_t>& factors = sources_[s].factors;
  // Strips the faster factors first. With levels 3 and 2, combination 4 is level 4 % 3 + 1 = 2 of
  // the first factor and 4 / 3 % 2 + 1 = 2 of the second.
  for (size_t p = 0; p < position; ++p) combination /= design_.Levels[factors[p]];
  return combination % design_.Levels[factors[position]] + 1;
}
