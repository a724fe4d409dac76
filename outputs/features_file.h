// The file of a run over many features (formats/features_format.h),
// written row by row from the results model: a hundred thousand features
// make millions of rows, never held at once.
#ifndef OUTPUTS_FEATURES_FILE_H_
#define OUTPUTS_FEATURES_FILE_H_

#include <cstdint>
#include <vector>

#include "base/text_writer.h"
#include "formats/features_format.h"
#include "statistics/study_results.h"

namespace anova {

// The row of feature (DV) d and source s; the results must hold the
// statistics beyond the table (DVResults::Further).
FeatureRow FeatureRowOf(const StudyResults& study, int32_t d, int32_t s);

// The header row and every row, feature by feature, with the familywise p
// of source s and feature d at (*p_fwe)[s][d - 1] when p_fwe is given;
// the caller commits.
void WriteFeaturesFile(TextWriter& file, const StudyResults& study,
                       const std::vector<std::vector<double>>* p_fwe = nullptr);

}  // namespace anova

#endif  // OUTPUTS_FEATURES_FILE_H_
