// The report's table of the standard errors of contrasts ("+S"): per DV and
// source the unpooled and pooled SE and Scheffe half-width that
// statistics/contrast_errors.h computed, and the error terms pooled.
#include <string>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "outputs/p_marker.h"
#include "outputs/report_writer.h"

namespace anova {

namespace {

constexpr int kSEWidth = 8;
constexpr int kHWWidth = 9;

// The SE and HW columns appended to a row.
void AppendValuePair(std::string& row, double se, double hw) {
  AppendColumn(row, FixedField(se, kSEWidth, MagnitudeDecimals(se)));
  AppendColumn(row, FixedField(hw, kHWWidth, MagnitudeDecimals(hw)));
}

}  // namespace

void WriteContrastErrors(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  const SourceCatalogue& sources = context.sources;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const std::vector<ContrastErrors>& contrasts = context.results.dv[d].Contrasts;
    file.WriteLine("Standard error of contrast and confidence interval halfwidths for " +
                   TrimmedName(design.DVName[d]));
    file.WriteLine("--- Unpooled ---- | ---- Pooled ----");
    file.WriteLine("    SE       HW   |    SE       HW    Source      Error Term(s)");
    file.WriteLine(" -------  ------- | -------  -------  -------     -------------");
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const ContrastErrors& x = contrasts[static_cast<size_t>(s)];
      std::string row;
      AppendValuePair(row, x.SE, x.HalfWidth);
      row += " |";
      AppendValuePair(row, x.PooledSE, x.PooledHalfWidth);
      row += "  " + sources[s].label;
      for (size_t i = 0; i < x.PooledTerms.size(); ++i) {
        if (i > 0) row += ",";
        row += sources.ErrorTermLabel(x.PooledTerms[i]);
      }
      file.WriteLine(row);
    }
    file.EndLine();
  }
}

}  // namespace anova
