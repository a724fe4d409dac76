// The engine's rows of its CSV files of results, as the summary left the
// numbers; what does not apply stays NaN. The results file
// (formats/results_format.h): per DV and source, the numbers of the ANOVA
// table with the F ratio unclamped, and the sphericity tests and effect
// sizes beyond it. The file of multivariate tests
// (formats/multivariate_format.h): per DV and source with a
// within-subjects factor, its four tests.
#ifndef STATISTICS_RESULT_ROWS_H_
#define STATISTICS_RESULT_ROWS_H_

#include <vector>

#include "formats/multivariate_format.h"
#include "formats/results_format.h"
#include "statistics/study_results.h"

namespace anova {

// Every row in the report's order, DV by DV; the results must hold the
// statistics beyond the table (DVResults::Further).
std::vector<SourceResultRow> ResultRows(const StudyResults& study);

// Every source with a within-subjects factor in the report's order, DV by
// DV, each with its tests in the order of multivariate_format::kTestNames;
// the results must hold the statistics beyond the table.
std::vector<MultivariateRow> MultivariateRows(const StudyResults& study);

}  // namespace anova

#endif  // STATISTICS_RESULT_ROWS_H_
