// Rows of the results file.
#include "outputs/results_file.h"

#include <cmath>
#include <vector>

#include "formats/results_format.h"

namespace anova {

std::string SourceFullName(const AnalysedDesign& design, const Source& source) {
  std::vector<std::string_view> names;
  for (int32_t i : source.factors) names.push_back(design.FactorName[i].str());
  return results_format::SourceName(names);
}

void WriteResultsFile(TextWriter& file, const ReportContext& context) {
  const AnalysedDesign& design = context.design;
  const AnalysisResults& results = context.results;
  using results_format::Number;
  file.Write(results_format::kColumns);
  file.Write('\n');
  const std::string n_subjects = Number(static_cast<double>(results.NSubjects));
  const std::string n_per_group = results.NPerGroup > 0 ? Number(results.NPerGroup) : std::string();
  for (int32_t d = 1; d <= design.NDVs; ++d) {
    const DVResults& r = results.dv[d];
    const std::string dv = results_format::Field(results_format::FullName(design.DVName[d].str()));
    for (int32_t s = 1; s <= design.NExptlSources; ++s) {
      const Source& source = context.sources[s];
      const SourceStatistics& x = r.Further[static_cast<size_t>(s)];
      const int32_t e = source.error_term;
      const double gg = r.GGEpsilon[s] > 0 ? r.GGEpsilon[s] : std::nan("");
      file.Write(results_format::Row({dv,
                                      results_format::Field(SourceFullName(design, source)),
                                      Number(results.EffectDF[s]),
                                      Number(r.SumOfSquares[s]),
                                      Number(r.MeanSquare[s]),
                                      Number(results.EffectDF[e]),
                                      Number(r.SumOfSquares[e]),
                                      Number(r.MeanSquare[e]),
                                      Number(x.FRatio),
                                      Number(x.PValue),
                                      Number(gg),
                                      Number(x.GGP),
                                      Number(x.HFEpsilon),
                                      Number(x.HFP),
                                      Number(x.LBEpsilon),
                                      Number(x.LBP),
                                      Number(x.MauchlyW),
                                      Number(x.MauchlyP),
                                      Number(x.PartialEta2),
                                      Number(x.PartialEta2Low),
                                      Number(x.PartialEta2High),
                                      Number(x.GeneralizedEta2),
                                      n_subjects,
                                      n_per_group}));
    }
  }
}

}  // namespace anova
