// The results file ("+R"): every number of every source and DV as CSV
// (RFC 4180, UTF-8, LF line ends), for scripts. One header row, then one
// row per DV and source in the report's order; numbers with 17 significant
// digits, not clamped; a field that does not apply is empty.
#ifndef ENGINE_RESULTS_FILE_H_
#define ENGINE_RESULTS_FILE_H_

#include <string>
#include <string_view>

#include "engine/report_writer.h"
#include "support/text_writer.h"

// The header row's columns, in order.
inline constexpr std::string_view kResultsColumns =
    "dv,source,df,ss,ms,df_error,ss_error,ms_error,F,p,eps_gg,p_gg,eps_hf,p_hf,eps_lb,p_lb,"
    "mauchly_w,mauchly_p,pes,pes_low,pes_high,ges,n_subjects,n_per_group";

// A number as the file writes it: 17 significant digits ("%.17g"), "Inf" or
// "-Inf" for infinities, empty for NaN.
std::string CsvNumber(double x);
// A field quoted as RFC 4180 asks when it holds a comma, a double quote or
// a line end (quotes doubled); otherwise as it is.
std::string CsvField(std::string_view text);
// A source's name: its factors' full names joined by " x " in the report's
// order; "Mean" for the grand mean.
std::string SourceFullName(const AnalysedDesign& design, const Source& source);

// Writes the whole file; results must hold the further statistics. The
// caller commits it.
void WriteResultsFile(TextWriter& file, const ReportContext& context);

#endif  // ENGINE_RESULTS_FILE_H_
