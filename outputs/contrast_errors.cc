// Standard errors of contrasts between marginal means, with Scheffe
// confidence halfwidths at alpha 0.05, unpooled (the source's own error
// term) and pooled with the error terms of the source's within-subjects
// parts.
#include <algorithm>
#include <cmath>

#include "base/number_format.h"
#include "base/text_utils.h"
#include "outputs/p_marker.h"
#include "outputs/report_writer.h"
#include "statistics/f_tail.h"

namespace anova {

namespace {

constexpr double kAlpha = 0.05;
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
  const AnalysisResults& results = context.results;
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const RealArray& ms = results.dv[d].MeanSquare;
    file.WriteLine("Standard error of contrast and confidence interval halfwidths for " +
                   TrimmedName(design.DVName[d]));
    file.WriteLine("--- Unpooled ---- | ---- Pooled ----");
    file.WriteLine("    SE       HW   |    SE       HW    Source      Error Term(s)");
    file.WriteLine(" -------  ------- | -------  -------  -------     -------------");
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const double c = s == 1 ? 1 : 2;
      const double k = static_cast<double>(context.means.ScoresPerMean(s));
      const int32_t df1 = results.EffectDF[s];
      const int32_t e = sources.ErrorTermOf(s);
      const int32_t df2 = results.EffectDF[e];
      const double multiplier = std::sqrt(df1 * CriticalF(df1, df2, kAlpha));
      const double se = std::sqrt(c * ms[e] / k);
      std::vector<int32_t> pooled = {e};
      // The error terms of the within-subjects sources inside this one.
      for (int32_t j = 2; j <= s - 1; ++j) {
        const int32_t term = sources.ErrorTermOf(j);
        if (sources[j].within_part == j && IsSubset(sources[j].bits, sources[s].bits) &&
            std::find(pooled.begin(), pooled.end(), term) == pooled.end()) {
          pooled.push_back(term);
        }
      }
      double sum_ss = 0;
      double sum_df = 0;
      for (int32_t t : pooled) {
        sum_ss += results.EffectDF[t] * ms[t];
        sum_df += results.EffectDF[t];
      }
      const double se_pooled = std::sqrt(c * (sum_ss / sum_df) / k);
      std::string row;
      AppendValuePair(row, se, se * multiplier);
      row += " |";
      AppendValuePair(row, se_pooled, se_pooled * multiplier);
      row += "  " + sources[s].label;
      for (size_t i = 0; i < pooled.size(); ++i) {
        if (i > 0) row += ",";
        row += sources.ErrorTermLabel(pooled[i]);
      }
      file.WriteLine(row);
    }
    file.EndLine();
  }
}

}  // namespace anova
