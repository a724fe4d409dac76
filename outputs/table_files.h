// The files written beside the report, one entry each: the kind of output
// its messages name, what its name adds to the output name, the writer that
// formats it from the study's results, and the option that asks for it
// ("+R" for the CSV files of results and the APA lines, outputs/apa_lines.h;
// "+C" or "--compare" for the follow-up tests). The engine adds
// every entry to its output set and writes each in turn, so a new file of
// results is a column table in formats/ and one entry here.
#ifndef OUTPUTS_TABLE_FILES_H_
#define OUTPUTS_TABLE_FILES_H_

#include <span>
#include <string_view>

#include "base/text_writer.h"
#include "statistics/study_results.h"

namespace anova {

// What asks for a file: "+R"; "+C" or "--compare"; "+C" or a "--compare"
// with a conditioned comparison (A|B).
enum class TableWanted { kResults, kComparisons, kSimpleEffects };

struct TableFile {
  std::string_view kind;    // outputs/output_kinds.h
  std::string_view suffix;  // added to the output name
  // Writes the whole file; the caller commits it.
  void (*write)(TextWriter& file, const StudyResults& study);
  TableWanted wanted = TableWanted::kResults;
};

// In the order the files are written and named in the closing notice.
std::span<const TableFile> TableFiles();

}  // namespace anova

#endif  // OUTPUTS_TABLE_FILES_H_
