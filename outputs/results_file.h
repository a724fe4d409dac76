// The results file ("+R" of anvel, "-results" of trisk;
// formats/results_format.h): the header row, then the rows that either
// program filled, each field formatted by the file's column table.
#ifndef OUTPUTS_RESULTS_FILE_H_
#define OUTPUTS_RESULTS_FILE_H_

#include <vector>

#include "base/text_writer.h"
#include "formats/results_format.h"

namespace anova {

// Writes the whole file; the caller commits it.
void WriteResultsFile(TextWriter& file, const std::vector<SourceResultRow>& rows);

}  // namespace anova

#endif  // OUTPUTS_RESULTS_FILE_H_
