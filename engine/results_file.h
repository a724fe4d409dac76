// The engine's results file ("+R", support/results_format.h): every number
// of every source and DV, with the sphericity tests and effect sizes.
#ifndef ENGINE_RESULTS_FILE_H_
#define ENGINE_RESULTS_FILE_H_

#include <string>

#include "engine/report_writer.h"
#include "support/text_writer.h"

// A source's name: its factors' full names joined by " x " in the report's
// order; "Mean" for the grand mean.
std::string SourceFullName(const AnalysedDesign& design, const Source& source);

// Writes the whole file; results must hold the further statistics. The
// caller commits it.
void WriteResultsFile(TextWriter& file, const ReportContext& context);

#endif  // ENGINE_RESULTS_FILE_H_
