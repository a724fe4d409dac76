// The marginal means of the design's sources: for a source and a DV, one
// mean per combination of the levels of the source's factors, each the
// average of the cell means it covers, with the number of subject scores
// behind it. The means tables, the report's choice of decimals and the
// contrast section read them here; nothing else walks the cells for them.
#ifndef STATISTICS_MARGINAL_MEANS_H_
#define STATISTICS_MARGINAL_MEANS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "statistics/analysis_results.h"

namespace anova {

// Reads the design, the catalogue and the results it is made with, which
// must outlive it.
class MarginalMeans {
 public:
  MarginalMeans(const AnalysedDesign& design, const SourceCatalogue& sources,
                const AnalysisResults& results);

  // The means of source s for DV d, one per level combination with the
  // source's lowest factor varying fastest. One walk over the cells adds
  // each cell mean, in storage order, to its combination's sum in a double;
  // each sum is then divided by the number of cells it covers.
  std::vector<double> Of(int32_t s, int32_t d) const;
  // The mean of all cell means of DV d (source 1's only mean).
  double GrandMean(int32_t d) const { return Of(1, d)[0]; }

  // Subject scores behind each mean of source s: NPerGroup times the cells
  // it covers.
  int64_t ScoresPerMean(int32_t s) const;
  // The same for groups of any size, per mean in the order of Of: a mean
  // of k cell means, cell c over n_c subjects, varies as one of
  // k^2 / sum(1 / n_c) scores would; for equal groups, ScoresPerMean.
  std::vector<double> ScoresBehind(int32_t s) const;

  // The level (from 1) of the source's factor at `position` (0 for its
  // lowest) in combination `combination` (from 0) of the order of Of.
  int32_t LevelAt(int32_t s, int32_t combination, size_t position) const;

 private:
  // [1..NCells]: the combination (from 0, in the order of Of) that each
  // cell falls in for source s.
  std::vector<int32_t> CombinationOfCells(int32_t s) const;

  const AnalysedDesign& design_;
  const SourceCatalogue& sources_;
  const AnalysisResults& results_;
};

}  // namespace anova

#endif  // STATISTICS_MARGINAL_MEANS_H_
