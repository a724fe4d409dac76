// The files that "+R" writes beside the report (the CSV files of results
// and the APA lines, outputs/apa_lines.h), one entry each: the
// kind of output its messages name, what its name adds to the output name,
// and the writer that formats it from the study's results. The engine adds
// every entry to its output set and writes each in turn, so a new file of
// results is a column table in formats/ and one entry here.
#ifndef OUTPUTS_TABLE_FILES_H_
#define OUTPUTS_TABLE_FILES_H_

#include <span>
#include <string_view>

#include "base/text_writer.h"
#include "statistics/study_results.h"

namespace anova {

struct TableFile {
  std::string_view kind;    // outputs/output_kinds.h
  std::string_view suffix;  // added to the output name
  // Writes the whole file; the caller commits it.
  void (*write)(TextWriter& file, const StudyResults& study);
};

// In the order the files are written and named in the closing notice.
std::span<const TableFile> TableFiles();

}  // namespace anova

#endif  // OUTPUTS_TABLE_FILES_H_
