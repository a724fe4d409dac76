// The backup file: a machine-readable copy of the whole analysis, written
// after the report whatever the report's section switches say.
#ifndef ENGINE_BACKUP_WRITER_H_
#define ENGINE_BACKUP_WRITER_H_

#include <string>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "engine/analysis_results.h"
#include "support/notepad.h"
#include "support/text_writer.h"

// Writes the whole backup file to `file`; the caller commits it.
void WriteBackupFile(TextWriter& file, const Notepad& notepad, const AnalysedDesign& design,
                     const SourceCatalogue& sources, const AnalysisResults& results);

#endif  // ENGINE_BACKUP_WRITER_H_
