// The file of means ("NAME.means.csv", written with the results file): a
// column table (formats/column_table.h) with a header row and then, per
// DV, for every source in the report's order (the grand mean, each main
// effect and interaction, the last holding every factor and so giving the
// cell means), one row per combination of the source's levels, its first
// factor varying fastest. Between the leading columns (dv, source) and the
// numbers stands one column per factor of the study, headed by its full
// name in the report's order of factors: the level of the row's
// combination (its name where the input names the levels, else its
// number), empty for a factor the source averages over. A number that
// does not apply is empty.
#ifndef FORMATS_MEANS_FORMAT_H_
#define FORMATS_MEANS_FORMAT_H_

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "formats/column_table.h"

namespace anova {

// One marginal mean of one DV.
struct MeanRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string dv;      // the DV's full name
  std::string source;  // named as in the results file
  // The level of each factor of the study in the order of the file's
  // factor columns; empty for a factor the source averages over.
  std::vector<std::string> levels;
  double mean = kNone;  // the unweighted average of the cell means it covers
  double n = kNone;     // the scores behind it: the subjects of each cell it covers, summed
  // The SD over the subjects of each subject's mean of the cells the row
  // covers, pooled within the groups (divisor subjects - groups), and the
  // mean's standard error from it.
  double sd = kNone;
  double se = kNone;
  // The 95 % interval the profile plots draw (the source's own error term).
  double ci_low = kNone;
  double ci_high = kNone;
  std::string weighting;  // means_format::kEqual or kUnweighted
  // Which DV (1..NDVs) and source (1..NExptlSources) it belongs to; not
  // written.
  int32_t dv_number = 0;
  int32_t source_number = 0;
};

namespace means_format {

using Column = ::anova::Column<MeanRow>;

// The columns before the factors' and after them.
inline constexpr Column kLeadingColumns[] = {{"dv", &MeanRow::dv}, {"source", &MeanRow::source}};
inline constexpr Column kColumns[] = {
    {"mean", &MeanRow::mean},
    {"n", &MeanRow::n},
    {"sd", &MeanRow::sd},
    {"se", &MeanRow::se},
    {"ci_low", &MeanRow::ci_low},
    {"ci_high", &MeanRow::ci_high},
    {"weighting", &MeanRow::weighting},
};

// The weighting column's words: groups of one size, or cell means averaged
// alike whatever their groups' sizes.
inline constexpr std::string_view kEqual = "equal";
inline constexpr std::string_view kUnweighted = "unweighted";

// What the file's name adds to the output name.
inline constexpr std::string_view kSuffix = ".means.csv";

// The header row, without its line end, for the factor columns `factors`.
inline std::string HeaderText(const std::vector<std::string>& factors) {
  std::vector<std::string> fields;
  for (const Column& column : kLeadingColumns) fields.emplace_back(column.name);
  for (const std::string& factor : factors) fields.push_back(column_table::Field(factor));
  for (const Column& column : kColumns) fields.emplace_back(column.name);
  std::string header = column_table::Row(fields);
  header.pop_back();
  return header;
}

// A row as the file writes it, ended by LF.
inline std::string RowText(const MeanRow& row) {
  std::vector<std::string> fields;
  for (const Column& column : kLeadingColumns) fields.push_back(FieldText(column, row));
  for (const std::string& level : row.levels) fields.push_back(column_table::Field(level));
  for (const Column& column : kColumns) fields.push_back(FieldText(column, row));
  return column_table::Row(fields);
}

}  // namespace means_format

}  // namespace anova

#endif  // FORMATS_MEANS_FORMAT_H_
