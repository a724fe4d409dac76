// The engine's results file ("+R", formats/results_format.h): every number
// of every source and DV, with the sphericity tests and effect sizes.
#ifndef OUTPUTS_RESULTS_FILE_H_
#define OUTPUTS_RESULTS_FILE_H_

#include <string>

#include "base/text_writer.h"
#include "outputs/report_writer.h"

namespace anova {

// A source's name: its factors' full names joined by " x " in the report's
// order; "Mean" for the grand mean.
std::string SourceFullName(const AnalysedDesign& design, const Source& source);

// Writes the whole file; results must hold the further statistics. The
// caller commits it.
void WriteResultsFile(TextWriter& file, const ReportContext& context);

}  // namespace anova

#endif  // OUTPUTS_RESULTS_FILE_H_
