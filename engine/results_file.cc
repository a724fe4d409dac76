// Rows of the results file.
#include "engine/results_file.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A name in full, without the blanks that pad it.
std::string FullName(const std::string& padded) {
  // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the result is empty.
  return padded.substr(0, padded.find_last_not_of(' ') + 1);
}

// Fields are written as they stand, so text that may hold commas or quotes must pass through
// CsvField first.
void WriteRow(TextWriter& file, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) file.Write(',');
    file.Write(fields[i]);
  }
  file.Write('\n');
}

}  // namespace

std::string CsvNumber(double x) {
  // A value that does not exist is carried as NaN and becomes an empty field.
  if (std::isnan(x)) return "";
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  char text[32];
  // Seventeen significant digits let a reader recover exactly the same double.
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// Text is quoted only when it holds a comma, quote or line break, and inner quotes are doubled:
// a"b becomes "a""b".
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string SourceFullName(const AnalysedDesign& design, const Source& source) {
  if (source.factors.empty()) return "Mean";
  std::string name;
  for (int32_t i : source.factors) {
    if (!name.empty()) name += " x ";
    name += FullName(design.FactorName[i].str());
  }
  return name;
}

// Rows run through all sources of the first DV, then those of the next. The error term's figures
// are repeated on the row of each source tested against it.
void WriteResultsFile(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  file.Write(kResultsColumns);
  file.Write('\n');
  // The product is taken in double, so a large number of subjects cannot overflow an integer.
  const std::string n_subjects =
      CsvNumber(static_cast<double>(results.NPerGroup) * design.NGroups);
  const std::string n_per_group = CsvNumber(results.NPerGroup);
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    const std::string dv = CsvField(FullName(design.DVName[d].str()));
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      // Error terms are numbered after the sources in the same arrays, so e selects their df, sum
      // of squares and mean square directly.
      const int32_t e = source.error_term;
      // The summary stores -1 where no epsilon applies; NaN turns that into an empty field.
      const double gg = r.GGEpsilon[s] > 0 ? r.GGEpsilon[s] : std::nan("");
      // The order of these fields must match the column names in kResultsColumns, because nothing
      // here checks it.
      WriteRow(file, {dv,
                      CsvField(SourceFullName(design, source)),
                      CsvNumber(results.EffectDF[s]),
                      CsvNumber(r.SumOfSquares[s]),
                      CsvNumber(r.MeanSquare[s]),
                      CsvNumber(results.EffectDF[e]),
                      CsvNumber(r.SumOfSquares[e]),
                      CsvNumber(r.MeanSquare[e]),
                      CsvNumber(x.FRatio),
                      CsvNumber(x.PValue),
                      CsvNumber(gg),
                      CsvNumber(x.GGP),
                      CsvNumber(x.HFEpsilon),
                      CsvNumber(x.HFP),
                      CsvNumber(x.LBEpsilon),
                      CsvNumber(x.LBP),
                      CsvNumber(x.MauchlyW),
                      CsvNumber(x.MauchlyP),
                      CsvNumber(x.PartialEta2),
                      CsvNumber(x.PartialEta2Low),
                      CsvNumber(x.PartialEta2High),
                      CsvNumber(x.GeneralizedEta2),
                      n_subjects,
                      n_per_group});
    }
  }
}
