// The file of a run over many features (formats/features_format.h),
// written row by row from the results model: a hundred thousand features
// make millions of rows, never held at once.
#ifndef OUTPUTS_FEATURES_FILE_H_
#define OUTPUTS_FEATURES_FILE_H_

#include <cstdint>
#include <vector>

#include "base/text_writer.h"
#include "formats/features_format.h"
#include "statistics/permutations.h"
#include "statistics/study_results.h"

namespace anova {

// The row of feature (DV) d and source s; the results must hold the
// statistics beyond the table (DVResults::Further).
FeatureRow FeatureRowOf(const StudyResults& study, int32_t d, int32_t s);

// The header row and every row, feature by feature, with each row's
// familywise p and cluster from `permuted` when given; the caller commits.
void WriteFeaturesFile(TextWriter& file, const StudyResults& study,
                       const PermutationResults* permuted = nullptr);

// The file of clusters (formats/features_format.h) from `permuted`, which
// holds them; the caller commits.
void WriteClustersFile(TextWriter& file, const StudyResults& study,
                       const PermutationResults& permuted);

}  // namespace anova

#endif  // OUTPUTS_FEATURES_FILE_H_
