// The F tests of the final table.
#include "trisk/final_results.h"

#include <cmath>
#include <string_view>

#include "base/fatal.h"
#include "base/not_finite.h"
#include "statistics/f_tail.h"

namespace anova {

namespace {

// F when the error mean square is 0 and the source's is positive.
constexpr double kFForZeroError = 1000;

// ComputeLine without its p value.
ANOVALine TestLine(const StudyDesign& study, const FinalResults& results, int32_t j, int32_t k) {
  ANOVALine line;
  line.name = SourceName(study.analysed, j);
  line.error_term = ErrorTermOf(study.analysed, j);
  line.df = results.SourceDF[static_cast<size_t>(j - 1)];
  line.dfe = results.ErrorDF[static_cast<size_t>(line.error_term - 1)];
  line.ms = line.df > 0
                ? static_cast<double>(static_cast<long double>(results.SourceSS(j, k)) / line.df)
                : 0;
  line.mse = line.dfe > 0
                 ? static_cast<double>(
                       static_cast<long double>(results.ErrorSS(line.error_term, k)) / line.dfe)
                 : 0;
  if (line.mse > 0) {
    line.f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
  } else {
    line.f = line.ms <= 0 ? 0 : kFForZeroError;
  }
  return line;
}

void RequireFinite(double value, const std::string& dv, std::string_view what,
                   const std::string& of) {
  if (std::isfinite(value)) return;
  throw ConsoleFatal({"trisk: for DV " + dv + " " + std::string(what) + " of " + of +
                          " is not a finite number (" + NotFiniteText(value) + ").",
                      NotFiniteAdvice(dv)},
                     kStatusInputError);
}

}  // namespace

void RequireFiniteResults(const StudyDesign& study, const FinalResults& results) {
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    const std::string full = DVName(study, k);
    const std::string dv = full.substr(0, full.find_last_not_of(' ') + 1);
    for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
      const ANOVALine line = TestLine(study, results, j, k);
      // Error term e is that of the within-subjects source e.
      const std::string error =
          line.error_term == 1 ? "Ss" : SourceName(study.analysed, line.error_term) + "*Ss";
      const std::string source = "source " + line.name;
      RequireFinite(results.SourceSS(j, k), dv, "the sum of squares", source);
      RequireFinite(results.ErrorSS(line.error_term, k), dv, "the pooled sum of squares",
                    "error term " + error);
      RequireFinite(line.ms, dv, "the mean square", source);
      RequireFinite(line.mse, dv, "the mean square", "error term " + error);
      RequireFinite(line.f, dv, "the F ratio", source);
    }
  }
}

void CheckResultTables(const DesignFactors& design, int32_t n_dvs, const Trace& trace) {
  trace.Line("Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = " +
             std::to_string(design.NGroups) + " " + std::to_string(design.NWithinConditions) + " " +
             std::to_string(design.NExptlSources) + " " + std::to_string(design.NErrorTerms));
  // In the order the tables were once made together.
  RealMatrix::CheckShape(design.NGroups * design.NWithinConditions, n_dvs);
  RealMatrix::CheckShape(design.NErrorTerms, n_dvs);
  RealMatrix::CheckShape(design.NExptlSources, n_dvs);
  RealMatrix::CheckShape(design.NExptlSources, n_dvs);
}

ANOVALine ComputeLine(const StudyDesign& study, const FinalResults& results, int32_t j, int32_t k) {
  ANOVALine line = TestLine(study, results, j, k);
  line.p = results.PValues(j, k);
  return line;
}

RealMatrix ComputeTests(const StudyDesign& study, const FinalResults& results) {
  RealMatrix PValues(study.analysed.NExptlSources, study.NDVs());
  for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
    for (int32_t k = 1; k <= study.NDVs(); ++k) {
      const ANOVALine line = TestLine(study, results, j, k);
      PValues(j, k) = FUpperTail(line.f, line.df, line.dfe);
    }
  }
  return PValues;
}

std::vector<SourceResultRow> FinalResultRows(const StudyDesign& study, const FinalResults& results,
                                             const std::vector<int32_t>& GroupSizes) {
  int64_t n_subjects = 0;
  bool equal_groups = true;
  for (int32_t size : GroupSizes) {
    n_subjects += size;
    equal_groups = equal_groups && size == GroupSizes.front();
  }
  std::vector<SourceResultRow> rows;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    const std::string dv = DVFullName(study, k);
    for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
      const ANOVALine line = ComputeLine(study, results, j, k);
      SourceResultRow& row = rows.emplace_back();
      row.dv = dv;
      row.source = results_format::SourceName(SourceFactorNames(study.analysed, j));
      // The table's F stands in for a ratio over a zero error mean square;
      // the file has the ratio itself, and partial eta squared is then 1.
      const double f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
      const double df = line.df, dfe = line.dfe;
      const double low = NoncentralityForLevel(f, df, dfe, 0.95);
      const double high = NoncentralityForLevel(f, df, dfe, 0.05);
      row.df = df;
      row.ss = line.ms * df;
      row.ms = line.ms;
      row.df_error = dfe;
      row.ss_error = line.mse * dfe;
      row.ms_error = line.mse;
      row.f = f;
      row.p = FUpperTail(f, line.df, line.dfe);
      row.pes = std::isinf(f) ? 1 : f * df / (f * df + dfe);
      row.pes_low = low / (low + dfe);
      row.pes_high = high / (high + dfe);
      row.n_subjects = static_cast<double>(n_subjects);
      if (equal_groups && !GroupSizes.empty()) row.n_per_group = GroupSizes.front();
    }
  }
  return rows;
}

}  // namespace anova
