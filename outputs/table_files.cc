// The entries of the CSV files written under "+R".
#include "outputs/table_files.h"

#include "formats/results_format.h"
#include "outputs/output_kinds.h"
#include "outputs/results_file.h"
#include "statistics/result_rows.h"

namespace anova {

namespace {

void WriteResults(TextWriter& file, const StudyResults& study) {
  WriteResultsFile(file, ResultRows(study.design, study.sources, study.results));
}

constexpr TableFile kTableFiles[] = {
    {output_kind::kResults, results_format::kSuffix, WriteResults},
};

}  // namespace

std::span<const TableFile> TableFiles() { return kTableFiles; }

}  // namespace anova
