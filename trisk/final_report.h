// The driver's report: the notepad, the unweighted-means ANOVA table of
// every DV, then the means tables of the group-means run with their
// significance markers replaced by those of the final tests.
#ifndef TRISK_FINAL_REPORT_H_
#define TRISK_FINAL_REPORT_H_

#include <string>

#include "base/text_reader.h"
#include "base/text_writer.h"
#include "design/study_design.h"
#include "outputs/anova_table.h"
#include "statistics/analysis_results.h"
#include "trisk/driver_state.h"
#include "trisk/final_results.h"
#include "trisk/real_matrix.h"

namespace anova {

// The table row of a line that ComputeLine gave, for kTriskAnovaLayout:
// label, df, MS, dfe, MSe, F, P, a blank G-G P column and the marker of P.
AnovaRow TableRow(const ANOVALine& line);

// Copies the means section of a group-means report to `report`: from the
// first line that begins with nine blanks to the end. The n-th "***" marker
// met is taken to belong to source 2 + (n - 1) div NDVs and DV
// 1 + (n - 1) mod NDVs and is replaced by the marker of that source's final
// p (PValues, NExptlSources x NDVs); markers beyond the last source are
// copied unchanged. Stops when no line begins with nine blanks.
void CopyMeansSection(TextReader& means_report, TextWriter& report, const StudyDesign& study,
                      const RealMatrix& PValues);

// The line of the final table of source j and DV k as `model`
// (FillFinalResults') holds it, labelled as the driver's tables label it.
ANOVALine TableLine(const StudyDesign& study, const AnalysisResults& model, int32_t j, int32_t k);

// Writes the report of ReportFileName to `report`, which the caller
// commits once the whole run has succeeded: the notepad lines, an empty
// line, the ANOVA table of every DV from `model`, and the means section of
// the group-means report.
void WriteFPR(DriverState& state, TextWriter& report, const StudyDesign& study,
              const AnalysisResults& model);

}  // namespace anova

#endif  // TRISK_FINAL_REPORT_H_
