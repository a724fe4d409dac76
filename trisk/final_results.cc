// The F tests of the final table.
#include "trisk/final_results.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "base/fatal.h"
#include "base/not_finite.h"
#include "design/derive_design.h"
#include "design/transformation_names.h"
#include "formats/data_format.h"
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
  // Sources and error terms are numbered from 1. The df lists are vectors counted from 0, hence
  // the - 1, while the matrices take the numbers as they are.
  line.df = results.SourceDF[static_cast<size_t>(j - 1)];
  line.dfe = results.ErrorDF[static_cast<size_t>(line.error_term - 1)];
  // A source without degrees of freedom gets mean square 0 instead of a division by zero, and its
  // F is then 0 as well. Otherwise the quotient is formed in long double and narrowed: a sum of 12
  // on 2 df gives 6.
  line.ms = line.df > 0
                ? static_cast<double>(static_cast<long double>(results.SourceSS(j, k)) / line.df)
                : 0;
  line.mse = line.dfe > 0
                 ? static_cast<double>(
                       static_cast<long double>(results.ErrorSS(line.error_term, k)) / line.dfe)
                 : 0;
  // Mean squares 50 and 5 give F 10. Over an error mean square of 0, a source's 6 gives 1000 and a
  // source's 0 gives 0. A NaN error mean square fails this test too and so yields a finite F,
  // which is why RequireFiniteResults looks at the sums themselves.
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

// Works from TestLine, not ComputeLine, because the p values may not exist yet. The first value
// that fails ends the check, so the message names the lowest DV and, within it, the lowest source
// concerned.
void RequireFiniteResults(const StudyDesign& study, const FinalResults& results) {
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    const std::string full = DVName(study, k);
    // Cuts the trailing blanks: for "RT  " the last other character is at 1, so 2 characters are
    // kept. A name of blanks alone gives npos, and npos + 1 wraps to 0, an empty name.
    const std::string dv = full.substr(0, full.find_last_not_of(' ') + 1);
    for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
      const ANOVALine line = TestLine(study, results, j, k);
      // Error term e is that of the within-subjects source e.
      const std::string error =
          line.error_term == 1 ? "Ss" : SourceName(study.analysed, line.error_term) + "*Ss";
      const std::string source = "source " + line.name;
      // Causes are checked before their consequences, so that the message names the sum that
      // overflowed and not a mean square or F derived from it. An infinite error sum would even
      // give F 0 and pass the last check unnoticed.
      RequireFinite(results.SourceSS(j, k), dv, "the sum of squares", source);
      RequireFinite(results.ErrorSS(line.error_term, k), dv, "the pooled sum of squares",
                    "error term " + error);
      RequireFinite(line.ms, dv, "the mean square", source);
      RequireFinite(line.mse, dv, "the mean square", "error term " + error);
      // Finite sums can still fail here: 1e300 on 1 df over an error sum of 1e-300 on 2 df is
      // about 2e600, which becomes +infinity when narrowed to double.
      RequireFinite(line.f, dv, "the F ratio", source);
    }
  }
}

void CheckResultTables(const DesignFactors& design, int32_t n_dvs, const Trace& trace) {
  // Traced before the checks, so that the counts are on record even when one of them halts the
  // run.
  trace.Line("Start ALLOCATE with NGroups, NWithinConditions, NExptlSources, NErrorTerms = " +
             std::to_string(design.NGroups) + " " + std::to_string(design.NWithinConditions) + " " +
             std::to_string(design.NExptlSources) + " " + std::to_string(design.NErrorTerms));
  // In the order the tables were once made together.
  RealMatrix::CheckShape(design.NGroups * design.NWithinConditions, n_dvs);
  RealMatrix::CheckShape(design.NErrorTerms, n_dvs);
  // The source sums and the p values have the same shape, hence the same check twice.
  RealMatrix::CheckShape(design.NExptlSources, n_dvs);
  RealMatrix::CheckShape(design.NExptlSources, n_dvs);
}

ANOVALine ComputeLine(const StudyDesign& study, const FinalResults& results, int32_t j, int32_t k) {
  ANOVALine line = TestLine(study, results, j, k);
  // Copied, not computed: results.PValues must already hold ComputeTests' matrix when this is
  // called.
  line.p = results.PValues(j, k);
  return line;
}

RealMatrix ComputeTests(const StudyDesign& study, const FinalResults& results) {
  RealMatrix PValues(study.analysed.NExptlSources, study.NDVs());
  for (int32_t j = 1; j <= study.analysed.NExptlSources; ++j) {
    for (int32_t k = 1; k <= study.NDVs(); ++k) {
      // TestLine leaves out p, so this runs while results.PValues is still empty.
      const ANOVALine line = TestLine(study, results, j, k);
      // Uses the table's F, so a positive mean square over a zero error mean square is tested as F
      // = 1000.
      PValues(j, k) = FUpperTail(line.f, line.df, line.dfe);
    }
  }
  return PValues;
}

AnalysedDesign FinalAnalysedDesign(const StudyDesign& study, const std::string& log_name) {
  RawDesign raw;
  raw.between = study.analysed.between;
  raw.within = study.analysed.within;
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    DvLine& line = raw.dv_lines.emplace_back();
    line.name = DVFullName(study, k);
    // A word that selects no transformation, which the engine's runs take
    // as none, names none.
    const std::string& whole = study.dv_lines[static_cast<size_t>(k - 1)];
    const size_t blank = whole.find(' ');
    // All that follows the first blank is looked up as the transformation. A blank that ends the
    // line, as in "RT ", has nothing after it and is not looked up.
    if (blank != std::string::npos && blank + 1 < whole.size()) {
      if (const std::optional<int32_t> code = TransformationCodeOf(whole.substr(blank + 1))) {
        line.has_transformation = true;
        line.transformation_code = *code;
      }
    }
  }
  const DesignFactors& fd = study.analysed;
  // The header is made up from the analysed design's own counts; no data file is read for it.
  return DeriveAnalysedDesign(raw, DataHeader{fd.NGroups, fd.NWithinConditions, study.NDVs()},
                              log_name);
}

void FillFinalResults(const StudyDesign& study, const FinalResults& results,
                      const RealMatrix& CellMeans, const std::vector<int32_t>& GroupSizes,
                      const AnalysedDesign& design, AnalysisResults& out) {
  const int32_t n_sources = design.NExptlSources;
  // Must come first: the code below assigns by index into the lists of `out`.
  Allocate(design, out);
  out.NPerGroup = 0;
  out.NSubjects = 0;
  // Entry 0 is a filler so that group g's size stands at [g]: sizes 5 and 7 give 0, 5, 7 and
  // NSubjects 12.
  out.GroupSizes.assign(1, 0);
  for (int32_t size : GroupSizes) {
    out.NSubjects += size;
    out.GroupSizes.push_back(size);
  }
  for (int32_t j = 1; j <= n_sources; ++j) {
    out.EffectDF[j] = results.SourceDF[static_cast<size_t>(j - 1)];
  }
  for (int32_t e = 1; e <= design.NErrorTerms; ++e) {
    // Error terms follow the sources in one numbering: with 4 sources, error term 1 is entry 5.
    out.EffectDF[n_sources + e] = results.ErrorDF[static_cast<size_t>(e - 1)];
  }
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  for (int32_t k = 1; k <= study.NDVs(); ++k) {
    DVResults& r = out.dv[k];
    if (CellMeans.Rows() > 0) {
      for (int32_t c = 1; c <= design.NCells; ++c) r.CellMeans[c] = CellMeans(c, k);
    }
    r.Further.assign(static_cast<size_t>(n_sources) + 1, SourceStatistics{});
    for (int32_t j = 1; j <= n_sources; ++j) {
      const ANOVALine line = ComputeLine(study, results, j, k);
      // Sources that share an error term write the same values to this entry again.
      const int32_t e = n_sources + line.error_term;
      const double df = line.df, dfe = line.dfe;
      r.MeanSquare[j] = line.ms;
      // Taken back from the mean square, so a source with 0 df shows 0 whatever SourceSS holds.
      r.SumOfSquares[j] = line.ms * df;
      r.MeanSquare[e] = line.mse;
      r.SumOfSquares[e] = line.mse * dfe;
      r.FRatio[j] = line.f;
      r.PValue[j] = line.p;
      r.GGEpsilon[j] = -1;
      r.GGP[j] = kNone;
      SourceStatistics& x = r.Further[static_cast<size_t>(j)];
      // The table's F stands in for a ratio over a zero error mean square;
      // beyond the table stands the ratio itself, and partial eta squared
      // is then 1.
      const double f = static_cast<double>(static_cast<long double>(line.ms) / line.mse);
      // The levels 0.95 and 0.05 leave 5 % beyond each end, which makes the interval a 90 % one.
      const double low = NoncentralityForLevel(f, df, dfe, 0.95);
      const double high = NoncentralityForLevel(f, df, dfe, 0.05);
      x.FRatio = f;
      x.PValue = FUpperTail(f, line.df, line.dfe);
      x.GGP = x.HFEpsilon = x.HFP = x.LBEpsilon = x.LBP = kNone;
      x.MauchlyW = x.MauchlyP = kNone;
      // Infinity over infinity would be NaN, so the limit 1 is set directly. F 10 on 1 and 2 df
      // gives 10 / 12, about 0.83.
      x.PartialEta2 = std::isinf(f) ? 1 : f * df / (f * df + dfe);
      // The same formula as above with the noncentrality in place of f * df; a noncentrality of 0
      // gives a bound of 0.
      x.PartialEta2Low = low / (low + dfe);
      x.PartialEta2High = high / (high + dfe);
      x.GeneralizedEta2 = kNone;
    }
  }
}

}  // namespace anova
