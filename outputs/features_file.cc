// The rows of the file of features from the results model.
#include "outputs/features_file.h"

#include <span>

#include "formats/results_format.h"

namespace anova {

FeatureRow FeatureRowOf(const StudyResults& study, int32_t d, int32_t s) {
  const AnalysisResults& results = study.results;
  const DVResults& r = results.dv[d];
  const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
  FeatureRow row;
  row.feature = results_format::FullName(study.design.DVName[d].str());
  row.source = study.SourceName(s);
  row.df = results.EffectDF[s];
  row.df_error = results.EffectDF[study.sources[s].error_term];
  row.f = x.FRatio;
  row.p = x.PValue;
  // A source without an adjusted test has a negative epsilon in the
  // summary; the file leaves it empty.
  if (r.GGEpsilon[s] > 0) {
    row.eps_gg = r.GGEpsilon[s];
    row.p_gg = x.GGP;
    row.eps_hf = x.HFEpsilon;
    row.p_hf = x.HFP;
  }
  row.pes = x.PartialEta2;
  return row;
}

void WriteFeaturesFile(TextWriter& file, const StudyResults& study,
                       const std::vector<std::vector<double>>* p_fwe) {
  const std::span<const features_format::Column> columns(features_format::kColumns);
  file.Write(HeaderText(columns));
  file.Write('\n');
  for (int32_t d = 1; d <= study.design.NDVs; ++d) {
    for (int32_t s = 1; s <= study.design.NExptlSources; ++s) {
      FeatureRow row = FeatureRowOf(study, d, s);
      if (p_fwe != nullptr) {
        row.p_fwe = (*p_fwe)[static_cast<size_t>(s)][static_cast<size_t>(d - 1)];
      }
      file.Write(RowText(columns, row));
    }
  }
}

}  // namespace anova
