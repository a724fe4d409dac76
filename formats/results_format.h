// The results file ("NAME.results.csv") that both programs write on request:
// CSV as RFC 4180 has it, UTF-8, LF line ends, a header row of the columns
// below, then one row per DV and source in the report's order. Numbers have
// 17 significant digits and are not clamped; a field that does not apply is
// empty. Shared by both writers and the tests that read the file back.
#ifndef FORMATS_RESULTS_FORMAT_H_
#define FORMATS_RESULTS_FORMAT_H_

#include <string>
#include <string_view>
#include <vector>

namespace anova {

namespace results_format {

// The header row's columns, in order.
inline constexpr std::string_view kColumns =
    "dv,source,df,ss,ms,df_error,ss_error,ms_error,F,p,eps_gg,p_gg,eps_hf,p_hf,eps_lb,p_lb,"
    "mauchly_w,mauchly_p,pes,pes_low,pes_high,ges,n_subjects,n_per_group";
inline constexpr size_t kColumnCount = 24;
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

// A number as the file writes it: 17 significant digits ("%.17g"), "Inf" or
// "-Inf" for infinities, empty for NaN.
std::string Number(double x);
// A field quoted as RFC 4180 asks when it holds a comma, a double quote or
// a line end (quotes doubled); otherwise as it is.
std::string Field(std::string_view text);
// One row: the fields joined by commas, ended by LF.
std::string Row(const std::vector<std::string>& fields);

}  // namespace results_format

}  // namespace anova

#endif  // FORMATS_RESULTS_FORMAT_H_
