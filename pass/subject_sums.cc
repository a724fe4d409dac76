// Zeroed sums for a design.
#include "pass/subject_sums.h"

namespace anova {

// Gives the pass arrays sized by the design to add into; group_sizes stays empty until the pass
// assigns it after the last subject.
SubjectSums::SubjectSums(const AnalysedDesign& design) {
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    cross_products.emplace_back(design.NWithinConditions, design.NWithinConditions);
  }
  cells.assign(static_cast<size_t>(design.NDVs),
               std::vector<double>(static_cast<size_t>(design.NCells) + 1, 0.0));
  // Element 0 goes unused: 6 cells of 2 DVs take 13 elements, the last at (6 - 1) * 2 + 2 = 12.
  value_sums.assign(static_cast<size_t>(design.NCells) * static_cast<size_t>(design.NDVs) + 1, 0.0);
  errors.assign(static_cast<size_t>(design.NDVs),
                std::vector<double>(static_cast<size_t>(design.NErrorTerms) + 1, 0.0));
  provisional.assign(
      static_cast<size_t>(design.NWithinConditions) * static_cast<size_t>(design.NDVs) + 1, 0.0);
  scale_exponent.assign(static_cast<size_t>(design.NDVs) + 1, 0);
}

}  // namespace anova
