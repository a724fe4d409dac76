// Writing the results file: the column table's header, then each row.
#include "outputs/results_file.h"

namespace anova {

void WriteResultsFile(TextWriter& file, const std::vector<SourceResultRow>& rows) {
  file.Write(results_format::Header());
  file.Write('\n');
  for (const SourceResultRow& row : rows) file.Write(results_format::RowText(row));
}

}  // namespace anova
