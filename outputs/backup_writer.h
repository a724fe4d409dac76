// The backup file: a machine-readable copy of the whole analysis, written
// after the report whatever the report's section switches say.
#ifndef OUTPUTS_BACKUP_WRITER_H_
#define OUTPUTS_BACKUP_WRITER_H_

#include <string>

#include "base/text_writer.h"
#include "design/analysed_design.h"
#include "design/sources.h"
#include "formats/notepad.h"
#include "statistics/analysis_results.h"

namespace anova {

// Writes the whole backup file to `file`; the caller commits it.
void WriteBackupFile(TextWriter& file, const Notepad& notepad, const AnalysedDesign& design,
                     const SourceCatalogue& sources, const AnalysisResults& results);

}  // namespace anova

#endif  // OUTPUTS_BACKUP_WRITER_H_
