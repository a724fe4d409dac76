// The backup file: a machine-readable copy of the whole analysis, written
// after the report whatever the report's section switches say.
#ifndef ENGINE_BACKUP_WRITER_H_
#define ENGINE_BACKUP_WRITER_H_

#include <string>

#include "design/analysed_design.h"
#include "design/sources.h"
#include "engine/analysis_results.h"
#include "support/notepad.h"

// Writes the file under a temporary name and renames it into place.
void WriteBackupFile(const std::string& path, const Notepad& notepad, const AnalysedDesign& design,
                     const SourceCatalogue& sources, const AnalysisResults& results);

#endif  // ENGINE_BACKUP_WRITER_H_
