// The entries of the CSV files written under "+R".
#include "outputs/table_files.h"

#include "formats/comparisons_format.h"
#include "formats/means_format.h"
#include "formats/multivariate_format.h"
#include "formats/results_format.h"
#include "outputs/apa_lines.h"
#include "outputs/output_kinds.h"
#include "outputs/results_file.h"
#include "statistics/comparisons.h"
#include "statistics/means_rows.h"
#include "statistics/result_rows.h"

namespace anova {

namespace {

void WriteResults(TextWriter& file, const StudyResults& study) {
  WriteResultsFile(file, ResultRows(study));
}

// The header gets its line end here, but rows are written back to back, so RowText must end each
// row's line itself. A study with no multivariate rows still gets the header line.
void WriteMultivariate(TextWriter& file, const StudyResults& study) {
  const std::span<const multivariate_format::Column> columns(multivariate_format::kColumns);
  file.Write(HeaderText(columns));
  file.Write('\n');
  for (const MultivariateRow& row : MultivariateRows(study)) {
    file.Write(RowText(columns, row));
  }
}

// The header depends on the study's factor names, so it is built per study instead of being read
// from a fixed column array as in WriteTable.
void WriteMeans(TextWriter& file, const StudyResults& study) {
  file.Write(means_format::HeaderText(MeansFileFactorNames(study)));
  file.Write('\n');
  for (const MeanRow& row : MeansRows(study)) file.Write(means_format::RowText(row));
}

// N is deduced from the column array, and R must match in both arguments, so pairing a column
// table with rows of another type does not compile.
template <typename R, size_t N>
void WriteTable(TextWriter& file, const Column<R> (&columns)[N], const std::vector<R>& rows) {
  const std::span<const Column<R>> table(columns);
  file.Write(HeaderText(table));
  file.Write('\n');
  for (const R& row : rows) file.Write(RowText(table, row));
}

// Runs MakeFollowUpTests itself, as WriteSimpleEffects does, so neither file needs the other to
// have been written first.
void WriteComparisons(TextWriter& file, const StudyResults& study) {
  WriteTable(file, comparisons_format::kColumns, MakeFollowUpTests(study).comparisons);
}

void WriteSimpleEffects(TextWriter& file, const StudyResults& study) {
  WriteTable(file, comparisons_format::kSimpleColumns, MakeFollowUpTests(study).simple);
}

// Array order is the writing order. Entries that leave out the last field take
// TableWanted::kResults from the struct's default, so a file asked for by another option must name
// it.
constexpr TableFile kTableFiles[] = {
    {output_kind::kResults, results_format::kSuffix, WriteResults},
    {output_kind::kMultivariate, multivariate_format::kSuffix, WriteMultivariate},
    {output_kind::kMeans, means_format::kSuffix, WriteMeans},
    {output_kind::kApaLines, kApaSuffix, WriteApaFile},
    {output_kind::kComparisons, comparisons_format::kSuffix, WriteComparisons,
     TableWanted::kComparisons},
    {output_kind::kSimpleEffects, comparisons_format::kSimpleSuffix, WriteSimpleEffects,
     TableWanted::kSimpleEffects},
};

}  // namespace

std::span<const TableFile> TableFiles() { return kTableFiles; }

}  // namespace anova
