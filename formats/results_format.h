// The results file ("NAME.results.csv") that both programs write on request:
// a column table (formats/column_table.h) with a header row of the columns
// below, then one row per DV and source in the report's order. Numbers are
// not clamped; a field that does not apply is empty. The writer walks the
// table for the header and every row, and so do the tests that read the
// file back.
#ifndef FORMATS_RESULTS_FORMAT_H_
#define FORMATS_RESULTS_FORMAT_H_

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "formats/column_table.h"

namespace anova {

// One row of the results file: a source of one DV, as both programs fill
// it. A number that does not apply stays NaN and is written empty.
struct SourceResultRow {
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  std::string dv;      // the DV's full name
  std::string source;  // results_format::SourceName's
  double df = kNone;
  double ss = kNone;
  double ms = kNone;
  double df_error = kNone;  // of the source's error term
  double ss_error = kNone;
  double ms_error = kNone;
  double f = kNone;  // MS / MSe, not clamped: +infinity for MSe = 0 < MS
  double p = kNone;
  // The Greenhouse-Geisser, Huynh-Feldt and lower-bound epsilons with the p
  // values they adjust, and Mauchly's test, where an adjusted test applies.
  double eps_gg = kNone;
  double p_gg = kNone;
  double eps_hf = kNone;
  double p_hf = kNone;
  double eps_lb = kNone;
  double p_lb = kNone;
  double mauchly_w = kNone;
  double mauchly_p = kNone;
  // Partial eta squared with its 90 % interval, generalized eta squared.
  double pes = kNone;
  double pes_low = kNone;
  double pes_high = kNone;
  double ges = kNone;
  double n_subjects = kNone;
  double n_per_group = kNone;  // where every group has as many subjects
  // The df of the source and of its error term as the Greenhouse-Geisser
  // and the Huynh-Feldt test adjust them, where p_gg and p_hf are given.
  double df_gg = kNone;
  double df_error_gg = kNone;
  double df_hf = kNone;
  double df_error_hf = kNone;
};

namespace results_format {

// A column of the file: its name in the header row and the row's field it
// holds (formats/column_table.h).
using Column = ::anova::Column<SourceResultRow>;

// The columns in their order. A new column is a row here and a field of
// SourceResultRow.
inline constexpr Column kColumns[] = {
    {"dv", &SourceResultRow::dv},
    {"source", &SourceResultRow::source},
    {"df", &SourceResultRow::df},
    {"ss", &SourceResultRow::ss},
    {"ms", &SourceResultRow::ms},
    {"df_error", &SourceResultRow::df_error},
    {"ss_error", &SourceResultRow::ss_error},
    {"ms_error", &SourceResultRow::ms_error},
    {"F", &SourceResultRow::f},
    {"p", &SourceResultRow::p},
    {"eps_gg", &SourceResultRow::eps_gg},
    {"p_gg", &SourceResultRow::p_gg},
    {"eps_hf", &SourceResultRow::eps_hf},
    {"p_hf", &SourceResultRow::p_hf},
    {"eps_lb", &SourceResultRow::eps_lb},
    {"p_lb", &SourceResultRow::p_lb},
    {"mauchly_w", &SourceResultRow::mauchly_w},
    {"mauchly_p", &SourceResultRow::mauchly_p},
    {"pes", &SourceResultRow::pes},
    {"pes_low", &SourceResultRow::pes_low},
    {"pes_high", &SourceResultRow::pes_high},
    {"ges", &SourceResultRow::ges},
    {"n_subjects", &SourceResultRow::n_subjects},
    {"n_per_group", &SourceResultRow::n_per_group},
    {"df_gg", &SourceResultRow::df_gg},
    {"df_error_gg", &SourceResultRow::df_error_gg},
    {"df_hf", &SourceResultRow::df_hf},
    {"df_error_hf", &SourceResultRow::df_error_hf},
};

// What the file's name adds to the output name.
inline constexpr std::string_view kSuffix = ".results.csv";
// A source's name joins its factors' full names with this; the grand
// mean's source is kMeanSource.
inline constexpr std::string_view kFactorJoin = " x ";
inline constexpr std::string_view kMeanSource = "Mean";

// A name in full, without the blanks that pad it.
std::string FullName(std::string_view padded);
// A source's name as both programs write it: its factors' full names, given
// in the report's order, joined by kFactorJoin; kMeanSource for the grand
// mean (no factor).
std::string SourceName(const std::vector<std::string_view>& factor_names);

// The fields and rows of every results table.
using column_table::Field;
using column_table::Number;
using column_table::Row;

// The header row's column names joined by commas, without the line end.
std::string Header();
// A row's field of `column` as the file writes it: a text quoted by Field,
// a number by Number.
std::string FieldText(const Column& column, const SourceResultRow& row);
// The row as the file writes it, ended by LF.
std::string RowText(const SourceResultRow& row);

}  // namespace results_format

}  // namespace anova

#endif  // FORMATS_RESULTS_FORMAT_H_
